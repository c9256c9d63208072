#include "api/project.h"

#include <optional>
#include <string>
#include <string_view>

#include "api/api_request.h"
#include "text/json_push_parser.h"
#include "api/project_choice.h"
#include "api/percent_encoding.h"
#include "platform/failure.h"
#include "platform/http.h"
#include "platform/text_form.h"

namespace velto::api {

namespace {

Json project_record(const ProjectCandidate& candidate) {
  Json record = Json::object();
  if (candidate.id) record["id"] = *candidate.id;
  if (candidate.slug) record["slug"] = *candidate.slug;
  if (candidate.name) record["name"] = *candidate.name;
  return record;
}

bool is_label_byte(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
         byte == '-';
}

}  // namespace

Json resolve_project(const config::ConnectionSettings& settings, const std::string& project) {
  // The list can hold 100,000 projects: it is read as it arrives and only
  // the candidates are kept, never a tree of it.
  ProjectChoice choice(project);
  std::optional<ProjectCandidate> found;
  if (api_request_read(settings, "GET", "/projects", choice, platform::BodyLimit::none)) found = choice.take();
  if (!found) {
    platform::fail("no project called '" + platform::shown(project, platform::Stream::standard_error) +
                 "'. Run: velto projects");
  }
  return project_record(*found);
}

std::string_view address_label(std::string_view slug, std::string& buffer) {
  std::string_view::size_type first = 0;
  while (first < slug.size() && is_label_byte(static_cast<unsigned char>(slug[first]))) ++first;
  if (first == slug.size()) return slug;
  buffer.assign(slug.substr(0, first));
  append_percent_encoded(buffer, slug.substr(first), is_label_byte);
  return buffer;
}

std::string project_address(const Json& record) {
  std::string buffer;
  const std::string slug = text_or_dash(record, "slug");
  std::string address(address_before_slug);
  address += address_label(slug, buffer);
  address += address_after_slug;
  return address;
}

}  // namespace velto::api
