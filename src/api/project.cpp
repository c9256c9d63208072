#include "api/project.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "api/api_request.h"
#include "failure_exit.h"
#include "platform/unicode.h"

namespace velto {

namespace {

std::string lower_case(std::string_view text) {
  std::optional<std::string> lowered = platform::to_lower(text);
  if (!lowered) {
    failure_exit("could not load the Unicode library (" +
                 std::string(platform::unicode_library_name()) + ")");
  }
  return *lowered;
}

// Whether `text` in lower case is `lowered`. ASCII text is compared in
// place: resolution may look at every slug and name of a long list.
bool lower_case_equals(std::string_view text, std::string_view lowered) {
  if (!platform::is_ascii(text)) return lower_case(text) == lowered;
  if (text.size() != lowered.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (platform::ascii_lower(text[i]) != lowered[i]) return false;
  }
  return true;
}

const Json* first_with_lower_case(const Json& list, std::string_view member,
                                  const std::string& lowered_project) {
  for (const Json& candidate : list) {
    const Json* value = find_member(candidate, member);
    if (value != nullptr && value->is_string() &&
        lower_case_equals(value->get_ref<const std::string&>(), lowered_project)) {
      return &candidate;
    }
  }
  return nullptr;
}

}  // namespace

const Json* find_project(const Json& list, std::string_view project) {
  if (!list.is_array()) return nullptr;
  // Each rule looks at the whole list before the next one is tried, so an
  // exact id anywhere beats a slug earlier in the list.
  for (const Json& candidate : list) {
    const Json* id = find_member(candidate, "id");
    if (id != nullptr && id->is_string() && id->get_ref<const std::string&>() == project) {
      return &candidate;
    }
  }
  const std::string lowered = lower_case(project);
  if (const Json* found = first_with_lower_case(list, "slug", lowered)) return found;
  return first_with_lower_case(list, "name", lowered);
}

Json resolve_project(const ConnectionSettings& settings, const std::string& project) {
  Json list = api_request(settings, "GET", "/projects");
  const Json* found = find_project(list, project);
  if (found == nullptr) failure_exit("no project called '" + project + "'. Run: velto projects");
  return *found;
}

std::string project_address(const Json& record) {
  return std::string(address_before_slug) + text_or_dash(record, "slug") + std::string(address_after_slug);
}

}  // namespace velto
