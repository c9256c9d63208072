#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "commands/project_table.h"
#include "platform/large_buffer.h"
#include "text/json_declared_reader.h"
#include "text/terminal_form.h"

namespace velto::commands {

// What `projects` keeps of each element of the project list: the members
// its table shows, a name only as far as its column can show it.
struct ProjectColumns {
  text::JsonField name, status, type, slug;
};

// Each column: the member it shows, and its cell in a row of the table. A
// column more is a field above, a line here, and its cell in CountedProjectRow.
struct ProjectColumn {
  text::JsonMember<ProjectColumns> member;
  CountedText CountedProjectRow::*cell;
};

inline constexpr std::array<ProjectColumn, 4> project_columns = {{
    {{"name", &ProjectColumns::name, project_name_kept_characters}, &CountedProjectRow::name},
    {{"status", &ProjectColumns::status}, &CountedProjectRow::status},
    {{"type", &ProjectColumns::type}, &CountedProjectRow::type},
    {{"slug", &ProjectColumns::slug}, &CountedProjectRow::slug},
}};

consteval bool each_cell_once() {
  for (std::size_t i = 0; i < project_columns.size(); ++i) {
    for (std::size_t j = i + 1; j < project_columns.size(); ++j) {
      if (project_columns[i].cell == project_columns[j].cell) return false;
    }
  }
  return sizeof(CountedProjectRow) == project_columns.size() * sizeof(CountedText);
}
static_assert(each_cell_once(), "each cell of a row is shown from one member");

struct ProjectColumnsShape {
  using Root = text::NoFields;
  static constexpr const auto& root_members = text::no_fields;
  static constexpr std::string_view list = {};
  using Element = ProjectColumns;
  static constexpr text::JsonMembers<ProjectColumns, project_columns.size()> element_members = [] {
    text::JsonMembers<ProjectColumns, project_columns.size()> members{};
    for (std::size_t i = 0; i < project_columns.size(); ++i) members[i] = project_columns[i].member;
    return members;
  }();
};

// Builds what `projects` prints straight from the events of the project
// list as it arrives: a heading and one row per project, without a tree of
// 100,000 records in between. What it holds is bounded by the answer, which
// is limited as a held one is.
class ProjectListReader final : public text::JsonListReader<ProjectColumnsShape, ProjectListReader> {
 public:
  ProjectListReader() : JsonListReader(*this) {}

  // Hands `write` the table in pieces, in order, or "No projects yet." when
  // the document is no array or an empty one. Meaningful once the parser
  // has accepted the whole document.
  void write_table(const std::function<void(std::string_view)>& write,
                   text::TextForm form = text::TextForm::as_sent) const;

 private:
  friend class text::JsonListReader<ProjectColumnsShape, ProjectListReader>;

  void list_begins() {}
  void element(const ProjectColumns& columns);
  void other_element();
  char* room_for(std::size_t most);

  std::size_t rows_ = 0;
  // The rows in blocks, so that a long list grows without being moved.
  struct RowBlock {
    platform::LargeBuffer bytes;
    std::size_t size, capacity;
  };
  std::vector<RowBlock> blocks_;
};

}  // namespace velto::commands
