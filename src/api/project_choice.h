#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "api/project_candidate.h"
#include "text/json_declared_reader.h"

namespace velto::api {

// What resolution reads of each element of the project list.
struct ProjectKeys {
  text::JsonField id, slug, name;
};

// The project list: the document is the list, its elements project records.
struct ProjectKeysShape {
  using Root = text::NoFields;
  static constexpr const auto& root_members = text::no_fields;
  static constexpr std::string_view list = {};
  using Element = ProjectKeys;
  static constexpr text::JsonMembers<ProjectKeys, 3> element_members = {{
      {"id", &ProjectKeys::id},
      {"slug", &ProjectKeys::slug},
      {"name", &ProjectKeys::name},
  }};
};

// Picks the element of the project list that `project` names, from the
// list's events as it arrives: the first whose "id" is exactly `project`,
// else the first whose "slug", else the first whose "name" equals it in
// lower case. It holds no more than the few candidates that may still be
// the answer, and of each only the texts the commands read, so no record is
// ever copied whole however large or deeply nested it is.
class ProjectChoice final : public text::JsonListReader<ProjectKeysShape, ProjectChoice> {
 public:
  explicit ProjectChoice(std::string project);

  // The element named, or none (also when the document is no array).
  // Meaningful once the parser has accepted the whole document.
  std::optional<ProjectCandidate> take();

 private:
  friend class text::JsonListReader<ProjectKeysShape, ProjectChoice>;

  void list_begins() {}
  void element(const ProjectKeys& keys);
  void other_element() { ++elements_; }
  bool matches(std::string_view text) const;

  std::string project_;
  std::string lowered_;  // `project_` in lower case
  bool lowered_is_ascii_;

  std::size_t elements_ = 0;
  std::optional<ProjectCandidate> by_id_, by_slug_, by_name_;
};

}  // namespace velto::api
