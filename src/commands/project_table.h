#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "api/json.h"
#include "commands/deployment_record.h"
#include "text/terminal_form.h"

namespace velto::commands {

inline constexpr std::string_view no_projects_text = "No projects yet.\n";

using text::TextForm;

// The cells of one row of the project table: the texts of a project's
// members, "-" for each that is missing or no string.
struct ProjectRow {
  std::string_view name, status, type, slug;
};

// A cell's text and the number of its characters, counted once, where the
// text was taken, so that laying out the table counts nothing.
struct CountedText {
  std::string_view text;
  std::size_t characters;
};

// A row whose cells were counted as they were kept.
struct CountedProjectRow {
  CountedText name, status, type, slug;
};

// ProjectTablePieces copies a cell of up to this many bytes by one wide load
// and store, whatever its length: the texts of the rows it is given must be
// readable that far beyond their ends (what lies there is never shown).
inline constexpr std::size_t project_cell_readable_beyond = 32;

// The name column's width. A longer name is cut to one character less, so
// no more of its first characters are ever shown, as sent or escaped (each
// character shows as one or more).
inline constexpr std::size_t project_name_width = 28;
inline constexpr std::size_t project_name_kept_characters = project_name_width - 1;

// The lines of the project table: the heading, and one project's row.
// Escaped, the columns are as wide as what is shown, and a name is cut to
// what fits its column without cutting an escape.
void append_project_table_heading(std::string& text);
void append_project_row(std::string& text, const ProjectRow& row, text::TextForm form = text::TextForm::as_sent);

// Lays out the table as sent, row by row, into pieces of about 64 KiB that
// it hands to `write` as each fills, and the last one on finish(). Each
// text of a row must be readable project_cell_readable_beyond bytes on.
class ProjectTablePieces {
 public:
  explicit ProjectTablePieces(const std::function<void(std::string_view)>& write);
  ProjectTablePieces(const ProjectTablePieces&) = delete;
  ProjectTablePieces& operator=(const ProjectTablePieces&) = delete;

  void heading();
  void row(const CountedProjectRow& row);
  void finish();

 private:
  char* room_for(std::size_t size);

  const std::function<void(std::string_view)>& write_;
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0, capacity_;
  std::string label_buffer_;  // a slug's address label, when it is encoded
};

// What `status` prints for a project record and its deployment record.
std::string format_project_status(const api::Json& project, const DeploymentRecord& deployment,
                                  text::TextForm form = text::TextForm::as_sent);

}  // namespace velto::commands
