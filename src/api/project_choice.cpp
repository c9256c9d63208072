#include "api/project_choice.h"

#include <utility>

#include "platform/unicode.h"

namespace velto {

namespace {

// Depths of the events that matter: the list itself is at 0, its elements
// at 1 and their members at 2.
constexpr std::size_t list_level = 0, element_level = 1, member_level = 2;

}  // namespace

ProjectChoice::ProjectChoice(std::string project)
    : project_(std::move(project)), lowered_(platform::to_lower(project_)) {}

std::optional<ProjectCandidate> ProjectChoice::take() {
  if (by_id_) return std::move(by_id_);
  if (by_slug_) return std::move(by_slug_);
  return std::move(by_name_);
}

// ASCII text is compared in place: resolution may look at every slug and
// name of a long list.
bool ProjectChoice::matches(std::string_view text) const {
  if (!platform::is_ascii(text)) return platform::to_lower(text) == lowered_;
  if (text.size() != lowered_.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (platform::ascii_lower(text[i]) != lowered_[i]) return false;
  }
  return true;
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

void ProjectChoice::start_value() {
  if (depth_ == element_level) {
    ++elements_;
  } else if (depth_ == member_level) {
    // A later member of the same name wins, as in a parsed tree.
    if (member_ != none) has_text_[member_] = false;
  }
}

void ProjectChoice::begin_array() {
  if (depth_ == list_level) is_list_ = true;
  start_value();
  ++depth_;
}

void ProjectChoice::end_array() { --depth_; }

void ProjectChoice::begin_object() {
  if (depth_ == element_level && is_list_) {
    index_ = elements_;
    for (bool& has : has_text_) has = false;
    member_ = none;
  }
  start_value();
  ++depth_;
}

void ProjectChoice::end_object() {
  --depth_;
  if (depth_ == element_level && is_list_) end_record();
}

void ProjectChoice::member_name(std::string_view text) {
  if (depth_ != member_level) return;
  if (text == "id") member_ = id;
  else if (text == "slug") member_ = slug;
  else if (text == "name") member_ = name;
  else member_ = none;
}

void ProjectChoice::string_value(std::string_view text) {
  if (depth_ != member_level) return start_value();
  if (member_ == none) return;
  texts_[member_].assign(text);
  has_text_[member_] = true;
}

void ProjectChoice::number_value(std::string_view) { start_value(); }

void ProjectChoice::literal_value(JsonLiteral) { start_value(); }

}  // namespace velto
