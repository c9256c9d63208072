#include "api/project_choice.h"

#include <algorithm>
#include <utility>

#include "text/lower_case.h"

namespace velto::api {

namespace {

bool ascii_lower_case_equals(std::string_view text, std::string_view lowered) {
  if (text.size() != lowered.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text::ascii_lower(text[i]) != lowered[i]) return false;
  }
  return true;
}

// Whether `text` may lower-case to `lowered`: its ASCII beginning and end
// lower-case on their own whatever lies between, and what lies between
// becomes at least one byte.
bool may_lower_case_to(std::string_view text, std::string_view lowered) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) < 0x80) ++begin;
  if (begin == end) return ascii_lower_case_equals(text, lowered);
  while (static_cast<unsigned char>(text[end - 1]) < 0x80) --end;
  std::size_t tail = text.size() - end;
  return lowered.size() > begin + tail &&
         ascii_lower_case_equals(text.substr(0, begin), lowered.substr(0, begin)) &&
         ascii_lower_case_equals(text.substr(end), lowered.substr(lowered.size() - tail));
}

// For a project named in ASCII: of all characters beyond ASCII only the
// Kelvin sign lower-cases to ASCII (to "k"), so a text holding any other
// cannot match, and none needs the Unicode conversion.
bool ascii_lower_case_matches(std::string_view text, std::string_view lowered) {
  constexpr std::string_view kelvin_sign = "\u212A";
  std::size_t at = 0;
  for (std::size_t i = 0; i < text.size(); ++at) {
    if (at == lowered.size()) return false;
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      if (text::ascii_lower(text[i]) != lowered[at]) return false;
      ++i;
    } else if (text.substr(i, kelvin_sign.size()) == kelvin_sign && lowered[at] == 'k') {
      i += kelvin_sign.size();
    } else {
      return false;
    }
  }
  return at == lowered.size();
}

}  // namespace

ProjectChoice::ProjectChoice(std::string project)
    : JsonListReader(*this),
      project_(std::move(project)),
      lowered_(text::to_lower(project_)),
      lowered_is_ascii_(text::is_ascii(lowered_)) {}

std::optional<ProjectCandidate> ProjectChoice::take() {
  if (by_id_) return std::move(by_id_);
  if (by_slug_) return std::move(by_slug_);
  return std::move(by_name_);
}

// Resolution may look at every slug and name of a long list: ASCII decides
// most comparisons in one pass, in place, and only a text that may still
// match is lower-cased, as far as it matches.
bool ProjectChoice::matches(std::string_view text) const {
  if (lowered_is_ascii_) return ascii_lower_case_matches(text, lowered_);
  std::size_t common = std::min(text.size(), lowered_.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) {
      return may_lower_case_to(text, lowered_) && text::lower_case_equals(text, lowered_);
    }
    if (text::ascii_lower(text[i]) != lowered_[i]) return false;
  }
  if (text.size() == lowered_.size()) return true;
  return !text::is_ascii(text.substr(common)) && may_lower_case_to(text, lowered_) &&
         text::lower_case_equals(text, lowered_);
}

namespace {

std::optional<std::string_view> text_of(const text::JsonField& field) {
  if (!field.is_text()) return std::nullopt;
  return field.text();
}

}  // namespace

void ProjectChoice::element(const ProjectKeys& keys) {
  const std::size_t index = elements_++;
  if (by_id_) return;
  ProjectCandidateView record{index, text_of(keys.id), text_of(keys.slug), text_of(keys.name)};
  if (record.id == project_) {
    by_id_ = record.copy();
    return;
  }
  if (by_slug_) return;
  if (record.slug && matches(*record.slug)) {
    by_slug_ = record.copy();
    return;
  }
  // A name can only matter while no slug has matched.
  if (!by_name_ && record.name && matches(*record.name)) by_name_ = record.copy();
}

}  // namespace velto::api
