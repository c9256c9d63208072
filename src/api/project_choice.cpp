#include "api/project_choice.h"

#include <algorithm>
#include <utility>

#include "text/lower_case.h"

namespace velto {

namespace {

// Depths of the events that matter: the list itself is at 0, its elements
// at 1 and their members at 2.
constexpr std::size_t list_level = 0, element_level = 1, member_level = 2;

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

}  // namespace

ProjectChoice::ProjectChoice(std::string project)
    : project_(std::move(project)), lowered_(text::to_lower(project_)) {}

std::optional<ProjectCandidate> ProjectChoice::take() {
  if (by_id_) return std::move(by_id_);
  if (by_slug_) return std::move(by_slug_);
  return std::move(by_name_);
}

// Resolution may look at every slug and name of a long list: ASCII decides
// most comparisons in one pass, in place, and only a text that may still
// match is lower-cased whole.
bool ProjectChoice::matches(std::string_view text) const {
  std::size_t common = std::min(text.size(), lowered_.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) {
      return may_lower_case_to(text, lowered_) && text::to_lower(text) == lowered_;
    }
    if (text::ascii_lower(text[i]) != lowered_[i]) return false;
  }
  if (text.size() == lowered_.size()) return true;
  return !text::is_ascii(text.substr(common)) && may_lower_case_to(text, lowered_) &&
         text::to_lower(text) == lowered_;
}

ProjectCandidateView ProjectChoice::record() const {
  ProjectCandidateView view;
  view.index = index_;
  if (has_text_[id]) view.id = texts_[id];
  if (has_text_[slug]) view.slug = texts_[slug];
  if (has_text_[name]) view.name = texts_[name];
  return view;
}

void ProjectChoice::end_record() {
  if (by_id_) return;
  ProjectCandidateView record = this->record();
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

void ProjectChoice::value(std::size_t depth, const JsonValue& value) {
  // Members' values come most often, so they are looked at first.
  if (depth == member_level) {
    if (member() == no_member) return;
    // A later member of the same name wins, as in a parsed tree.
    has_text_[member()] = value.kind == JsonKind::string;
    if (value.kind == JsonKind::string) texts_[member()].assign(value.text);
  } else if (depth == element_level) {
    if (value.kind == JsonKind::object && is_list_) {
      index_ = elements_;
      for (bool& has : has_text_) has = false;
    }
    ++elements_;
  } else if (depth == list_level) {
    is_list_ = value.kind == JsonKind::array;
  }
}

void ProjectChoice::end_container(std::size_t depth, JsonKind kind) {
  if (depth == element_level && kind == JsonKind::object && is_list_) end_record();
}

std::size_t ProjectChoice::member_key(std::size_t depth, std::string_view text) {
  if (depth != member_level) return no_member;
  return key_among(text, {"id", "slug", "name"});
}

}  // namespace velto
