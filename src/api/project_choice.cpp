#include "api/project_choice.h"

#include <algorithm>
#include <utility>

#include "failure_exit.h"
#include "platform/unicode.h"

namespace velto {

namespace {

// Depths of the events that matter: the list itself is at 0, its elements
// at 1 and their members at 2.
constexpr std::size_t list_level = 0, element_level = 1, member_level = 2;

// Past this, the waiting candidates are compared at once: memory stays flat
// for any list, and only such a list pays for the library early.
constexpr std::size_t waiting_limit = 256 << 10;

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

// Whether `text` may lower-case to `lowered`, judged without the library:
// its ASCII beginning and end lower-case on their own whatever lies
// between, and what lies between becomes at least one byte.
bool may_lower_case_to(std::string_view text, std::string_view lowered) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) < 0x80) ++begin;
  if (begin == end) return lower_case_equals(text, lowered);
  while (static_cast<unsigned char>(text[end - 1]) < 0x80) --end;
  std::size_t tail = text.size() - end;
  return lowered.size() > begin + tail &&
         lower_case_equals(text.substr(0, begin), lowered.substr(0, begin)) &&
         lower_case_equals(text.substr(end), lowered.substr(lowered.size() - tail));
}

// Whether `text` in lower case is `lowered`, decided in one pass where its
// ASCII bytes decide it; none when only the library can tell.
std::optional<bool> equals_in_lower_case(std::string_view text, std::string_view lowered) {
  std::size_t common = std::min(text.size(), lowered.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) {
      if (!may_lower_case_to(text, lowered)) return false;
      return std::nullopt;
    }
    if (platform::ascii_lower(text[i]) != lowered[i]) return false;
  }
  if (text.size() == lowered.size()) return true;
  if (platform::is_ascii(text.substr(common))) return false;
  if (!may_lower_case_to(text, lowered)) return false;
  return std::nullopt;
}

}  // namespace

ProjectChoice::ProjectChoice(std::string project) : project_(std::move(project)) {
  // ASCII needs no library to be lower-cased.
  if (platform::is_ascii(project_)) lowered_ = lower_case(project_);
}

std::optional<ProjectCandidate> ProjectChoice::take() {
  if (by_id_) return std::move(by_id_);
  // Rule by rule, as if each looked at the whole list before the next: a
  // waiting slug is lower-cased only when no id matched, a name only when
  // no slug did.
  if (!waiting_.empty()) settle();
  if (by_slug_) return std::move(by_slug_);
  return std::move(by_name_);
}

void ProjectChoice::settle() {
  library_in_use_ = true;
  if (!lowered_) lowered_ = lower_case(project_);
  auto matches = [this](std::string_view text) { return lower_case_equals(text, *lowered_); };
  // Whatever waits came before the candidates already found.
  if (auto found = waiting_.first(Rule::slug, matches)) {
    by_slug_ = std::move(found);
  } else if (!by_slug_) {
    if (auto by_name = waiting_.first(Rule::name, matches)) by_name_ = std::move(by_name);
  }
  waiting_.clear();
}

ProjectChoice::Match ProjectChoice::match(std::string_view text) const {
  if (!lowered_) return Match::waits;
  // Most texts are decided here, so few ever wait.
  std::optional<bool> equal = equals_in_lower_case(text, *lowered_);
  if (!equal && library_in_use_) equal = lower_case(text) == *lowered_;
  if (!equal) return Match::waits;
  return *equal ? Match::yes : Match::no;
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
    waiting_.clear();
    return;
  }
  unsigned waits = 0;
  if (!by_slug_ && record.slug) {
    Match slug_match = match(*record.slug);
    if (slug_match == Match::yes) by_slug_ = record.copy();
    if (slug_match == Match::waits) waits |= static_cast<unsigned>(Rule::slug);
  }
  // A name can only matter while no slug has matched.
  if (!by_slug_ && !by_name_ && record.name) {
    Match name_match = match(*record.name);
    if (name_match == Match::yes) by_name_ = record.copy();
    if (name_match == Match::waits) waits |= static_cast<unsigned>(Rule::name);
  }
  if (waits == 0) return;
  waiting_.add(record, waits);
  if (waiting_.bytes() > waiting_limit) settle();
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
