#pragma once

#include <cstddef>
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

// The name column's width. A longer name is cut to one character less, so
// this many of its first characters decide its cell: more are never shown.
inline constexpr std::size_t project_name_width = 28;
inline constexpr std::size_t project_name_kept_characters = project_name_width;

// The lines of the project table: the heading, and one project's row.
// Escaped, the columns are as wide as what is shown, and a name is cut to
// what fits its column without cutting an escape.
void append_project_table_heading(std::string& text);
void append_project_row(std::string& text, const ProjectRow& row, text::TextForm form = text::TextForm::as_sent);

// What `status` prints for a project record and its deployment record.
std::string format_project_status(const Json& project, const DeploymentRecord& deployment,
                                  text::TextForm form = text::TextForm::as_sent);

}  // namespace velto::commands
