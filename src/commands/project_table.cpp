#include "commands/project_table.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "api/project.h"
#include "text/utf8.h"

namespace velto::commands {

namespace {

constexpr std::size_t name_width = project_name_width, status_width = 12, type_width = 10;
// One short of the column, so a cut name is still followed by two spaces.
constexpr std::size_t name_limit = name_width - 1;

// A cell: its text and the spaces that pad it to its column. A longer
// value is kept whole and pushes the rest of the line right.
struct Cell {
  std::string_view text;
  std::size_t padding;
};

Cell cell(std::string_view text, std::size_t width) {
  std::size_t count = text::character_count(text);
  return {text, count < width ? width - count : 0};
}

// Only the name is cut, to its first characters.
Cell name_cell(std::string_view name) {
  std::size_t count = text::character_count(name);
  if (count <= name_limit) return {name, name_width - count};
  return {text::first_characters(name, name_limit), name_width - name_limit};
}

char* put(char* out, std::string_view text) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* put(char* out, Cell cell) {
  out = put(out, cell.text);
  std::memset(out, ' ', cell.padding);
  return out + cell.padding;
}

// The line is sized first and written in place: the table of a long list
// is made of 100,000 of them.
void append_line(std::string& text, Cell name, Cell status, Cell type, std::string_view address_start,
                 std::string_view slug, std::string_view address_end) {
  std::size_t size = name.text.size() + name.padding + 1 + status.text.size() + status.padding + 1 +
                     type.text.size() + type.padding + 1 + address_start.size() + slug.size() +
                     address_end.size() + 1;
  std::size_t at = text.size();
  text.resize(at + size);
  char* out = text.data() + at;
  out = put(out, name);
  *out++ = ' ';
  out = put(out, status);
  *out++ = ' ';
  out = put(out, type);
  *out++ = ' ';
  out = put(out, address_start);
  out = put(out, slug);
  out = put(out, address_end);
  *out = '\n';
}

}  // namespace

void append_project_table_heading(std::string& text) {
  append_line(text, cell("NAME", name_width), cell("STATUS", status_width), cell("TYPE", type_width),
              "ADDRESS", "", "");
}

void append_project_row(std::string& text, const ProjectRow& row, text::TextForm form) {
  // Reused from row to row, so a long table allocates them once.
  thread_local std::string label_buffer;
  // Printable ASCII whatever the slug held, so the same on a terminal.
  const std::string_view label = address_label(row.slug, label_buffer);
  if (form == text::TextForm::as_sent) {
    append_line(text, name_cell(row.name), cell(row.status, status_width), cell(row.type, type_width),
                address_before_slug, label, address_after_slug);
    return;
  }
  thread_local std::string shown[3];
  for (std::string& cell_text : shown) cell_text.clear();
  const std::size_t name_count = text::append_terminal_form(shown[0], row.name, name_limit);
  const std::size_t status_count = text::append_terminal_form(shown[1], row.status);
  const std::size_t type_count = text::append_terminal_form(shown[2], row.type);
  auto padding = [](std::size_t count, std::size_t width) { return count < width ? width - count : 0; };
  append_line(text, {shown[0], name_width - name_count}, {shown[1], padding(status_count, status_width)},
              {shown[2], padding(type_count, type_width)}, address_before_slug, label, address_after_slug);
}

std::string format_project_status(const Json& project, const DeploymentRecord& deployment, text::TextForm form) {
  auto show = [form](std::string_view value) { return text::shown(value, form); };
  std::string text = show(text_or_dash(project, "name")) + "\n";
  text += "  address:   " + show(project_address(project)) + "\n";
  text += "  status:    " + show(deployment.status.text_or("-")) + "\n";
  text += "  deployed:  " + show(deployment.deployed_at.text_or("-")) + "\n";
  if (deployment.error.is_text()) text += "  last error: " + show(deployment.error.text()) + "\n";
  return text;
}

}  // namespace velto::commands
