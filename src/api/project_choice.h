#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "api/json_reader.h"
#include "api/project_candidate.h"

namespace velto {

// Picks the element of the project list that `project` names, from the
// list's events as it arrives: the first whose "id" is exactly `project`,
// else the first whose "slug", else the first whose "name" equals it in
// lower case. It holds no more than the few candidates that may still be
// the answer, and of each only the texts the commands read, so no record is
// ever copied whole however large or deeply nested it is.
class ProjectChoice final : public JsonReader<ProjectChoice> {
 public:
  explicit ProjectChoice(std::string project);

  // The element named, or none (also when the document is no array).
  // Meaningful once the parser has accepted the whole document.
  std::optional<ProjectCandidate> take();

 private:
  friend class JsonReader<ProjectChoice>;
  enum Member { id, slug, name, member_count };

  void value(std::size_t depth, const JsonValue& value);
  void end_container(std::size_t depth, JsonKind kind);
  std::size_t member_key(std::size_t depth, std::string_view name);
  void end_record();
  bool matches(std::string_view text) const;
  ProjectCandidateView record() const;

  std::string project_;
  std::string lowered_;  // `project_` in lower case

  bool is_list_ = false;
  std::size_t elements_ = 0;
  // The element being read: the last text given to each member, in
  // buffers reused from element to element.
  std::size_t index_ = 0;
  std::string texts_[member_count];
  bool has_text_[member_count] = {};

  std::optional<ProjectCandidate> by_id_, by_slug_, by_name_;
};

}  // namespace velto
