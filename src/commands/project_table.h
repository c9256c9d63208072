#pragma once

#include <string>
#include <string_view>

#include "api/json.h"
#include "text/terminal_form.h"

namespace velto::commands {

inline constexpr std::string_view no_projects_text = "No projects yet.\n";

using text::TextForm;

// The lines of the project table: the heading, and one project's row from
// the texts of its members ("-" for each that is missing or no string).
// Escaped, the columns are as wide as what is shown, and a name is cut to
// what fits its column without cutting an escape.
void append_project_table_heading(std::string& text);
void append_project_row(std::string& text, std::string_view name, std::string_view status,
                        std::string_view type, std::string_view slug, text::TextForm form = text::TextForm::as_sent);

// What `status` prints for a project record and its deployment record.
std::string format_project_status(const Json& project, const Json& deployment,
                                  text::TextForm form = text::TextForm::as_sent);

}  // namespace velto::commands
