#include "commands/project_table.h"

#include <cstddef>
#include <string_view>

#include "api/project.h"
#include "platform/utf8.h"

namespace velto::commands {

namespace {

constexpr std::size_t name_width = 28, status_width = 12, type_width = 10;
// One short of the column, so a cut name is still followed by two spaces.
constexpr std::size_t name_limit = name_width - 1;

// A longer value is kept whole and pushes the rest of the line right.
std::string padded(std::string_view text, std::size_t width) {
  std::string cell(text);
  std::size_t count = platform::character_count(text);
  if (count < width) cell.append(width - count, ' ');
  return cell;
}

std::string table_line(std::string_view name, std::string_view status, std::string_view type,
                       std::string_view address) {
  return padded(name, name_width) + " " + padded(status, status_width) + " " +
         padded(type, type_width) + " " + std::string(address) + "\n";
}

}  // namespace

std::string format_project_list(const Json& list) {
  if (!list.is_array() || list.empty()) return "No projects yet.\n";
  std::string text = table_line("NAME", "STATUS", "TYPE", "ADDRESS");
  for (const Json& record : list) {
    std::string name = text_or_dash(record, "name");
    text += table_line(platform::first_characters(name, name_limit), text_or_dash(record, "status"),
                       text_or_dash(record, "type"), project_address(record));
  }
  return text;
}

std::string format_project_status(const Json& project, const Json& deployment) {
  std::string text = text_or_dash(project, "name") + "\n";
  text += "  address:   " + project_address(project) + "\n";
  text += "  status:    " + text_or_dash(deployment, "status") + "\n";
  text += "  deployed:  " + text_or_dash(deployment, "deployed_at") + "\n";
  const Json* error = find_member(deployment, "error");
  if (error != nullptr && error->is_string()) {
    text += "  last error: " + error->get<std::string>() + "\n";
  }
  return text;
}

}  // namespace velto::commands
