#include "commands/project_table.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "api/project.h"
#include "text/short_copy.h"
#include "text/utf8.h"

namespace velto::commands {

namespace {

constexpr std::size_t name_width = project_name_width, status_width = 12, type_width = 10;
// One short of the column, so a cut name is still followed by two spaces.
constexpr std::size_t name_limit = project_name_kept_characters;
static_assert(name_limit == name_width - 1);

// A cell: its text and the spaces that pad it to its column. A longer
// value is kept whole and pushes the rest of the line right.
struct Cell {
  std::string_view text;
  std::size_t padding;
};

std::size_t padding(std::size_t characters, std::size_t width) {
  return characters < width ? width - characters : 0;
}

Cell cell(CountedText text, std::size_t width) { return {text.text, padding(text.characters, width)}; }

Cell cell(std::string_view text, std::size_t width) { return cell({text, text::character_count(text)}, width); }

// Only the name is cut, to its first characters.
Cell name_cell(std::string_view name) {
  const text::CharacterPrefix shown = text::character_prefix(name, name_limit);
  if (shown.bytes == name.size()) return {name, name_width - shown.characters};
  return {name.substr(0, shown.bytes), name_width - name_limit};
}

Cell name_cell(CountedText name) {
  if (name.characters <= name_limit) return {name.text, name_width - name.characters};
  return name_cell(name.text);
}

// Every padding is written as one store of this many spaces, of which the
// next cell overwrites what is not padding: a line needs that much room
// beyond its end.
constexpr std::size_t widest_padding = 32;
constexpr char spaces[widest_padding + 1] = "                                ";

using text::copy_bytes;

// Whether a line's texts may be read past their ends, as far as a held
// row's can (project_cell_readable_beyond).
enum class TextEnds { exact, readable };

// A text readable beyond its end is copied by one store of fixed size, of
// which what follows overwrites the rest: no branch on its length, which
// differs from row to row.
constexpr std::size_t wide_copy = project_cell_readable_beyond;
static_assert(wide_copy <= widest_padding, "a line's room beyond its end takes the widest store");

// Other texts are copied exactly (text::copy_short_text).
template <TextEnds ends>
char* put(char* out, std::string_view text) {
  const std::size_t size = text.size();
  const char* const from = text.data();
  if constexpr (ends == TextEnds::readable) {
    if (size <= wide_copy) [[likely]] {
      copy_bytes<wide_copy>(out, from);
      return out + size;
    }
  }
  text::copy_short_text(out, from, size);
  return out + size;
}

// The cell, its padding and the space that ends its column, all in the
// one store of spaces.
static_assert(name_width < widest_padding && status_width < widest_padding && type_width < widest_padding);

template <TextEnds ends>
char* put(char* out, Cell cell) {
  out = put<ends>(out, cell.text);
  copy_bytes<widest_padding>(out, spaces);
  return out + cell.padding + 1;
}

// The parts of an address around its slug, readable beyond their ends as a
// held row's texts are.
template <std::size_t size>
struct ReadablePart {
  char bytes[size + wide_copy] = {};
  constexpr explicit ReadablePart(std::string_view text) {
    for (std::size_t i = 0; i < size; ++i) bytes[i] = text[i];
  }
  constexpr std::string_view view() const { return {bytes, size}; }
};
constexpr ReadablePart<api::address_before_slug.size()> before_slug_part(api::address_before_slug);
constexpr ReadablePart<api::address_after_slug.size()> after_slug_part(api::address_after_slug);

// A line of the table; a project's address is its slug between the two parts.
struct Line {
  Cell name, status, type;
  std::string_view slug, before_slug = before_slug_part.view(), after_slug = after_slug_part.view();

  std::size_t size() const {
    return name.text.size() + name.padding + 1 + status.text.size() + status.padding + 1 + type.text.size() +
           type.padding + 1 + before_slug.size() + slug.size() + after_slug.size() + 1;
  }

  // `out` has room for size() and widest_padding more: no store ends
  // further beyond a text than that.
  template <TextEnds ends = TextEnds::exact>
  char* put_at(char* out) const {
    out = put<ends>(out, name);
    out = put<ends>(out, status);
    out = put<ends>(out, type);
    out = put<ends>(out, before_slug);
    out = put<ends>(out, slug);
    out = put<ends>(out, after_slug);
    *out++ = '\n';
    return out;
  }
};

// The line is sized first and written in place: the table of a long list
// is made of 100,000 of them.
void append_line(std::string& text, const Line& line) {
  const std::size_t at = text.size(), size = line.size();
  text.resize(at + size + widest_padding);
  line.put_at(text.data() + at);
  text.resize(at + size);
}

Line heading_line() {
  return {cell("NAME", name_width), cell("STATUS", status_width), cell("TYPE", type_width), "ADDRESS", "", ""};
}

// The pieces handed out, about as large as one write to a pipe takes.
constexpr std::size_t piece_size = 64 << 10;

}  // namespace

void append_project_table_heading(std::string& text) { append_line(text, heading_line()); }

void append_project_row(std::string& text, const ProjectRow& row, text::TextForm form) {
  // Reused from row to row, so a long table allocates them once.
  thread_local std::string label_buffer;
  // Printable ASCII whatever the slug held, so the same on a terminal.
  const std::string_view label = api::address_label(row.slug, label_buffer);
  if (form == text::TextForm::as_sent) {
    append_line(text, {name_cell(row.name), cell(row.status, status_width), cell(row.type, type_width), label});
    return;
  }
  thread_local std::string shown[3];
  for (std::string& cell_text : shown) cell_text.clear();
  const std::size_t name_count = text::append_terminal_form(shown[0], row.name, name_limit);
  const std::size_t status_count = text::append_terminal_form(shown[1], row.status);
  const std::size_t type_count = text::append_terminal_form(shown[2], row.type);
  append_line(text, {{shown[0], name_width - name_count},
                     {shown[1], padding(status_count, status_width)},
                     {shown[2], padding(type_count, type_width)},
                     label});
}

ProjectTablePieces::ProjectTablePieces(const std::function<void(std::string_view)>& write)
    : write_(write), bytes_(std::make_unique_for_overwrite<char[]>(piece_size)), capacity_(piece_size) {}

char* ProjectTablePieces::room_for(std::size_t size) {
  if (capacity_ - size_ < size + widest_padding) {
    finish();
    if (capacity_ < size + widest_padding) {
      // A row longer than a piece (a slug of megabytes) goes out as one.
      capacity_ = size + widest_padding;
      bytes_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }
  }
  char* const at = bytes_.get() + size_;
  size_ += size;
  return at;
}

void ProjectTablePieces::heading() {
  const Line line = heading_line();
  line.put_at(room_for(line.size()));
}

void ProjectTablePieces::row(const CountedProjectRow& row) {
  const Line line{name_cell(row.name), cell(row.status, status_width), cell(row.type, type_width),
                  api::address_label(row.slug.text, label_buffer_)};
  char* const at = room_for(line.size());
  // An encoded label is in a buffer of its own, not readable beyond its end.
  if (line.slug.data() == row.slug.text.data()) line.put_at<TextEnds::readable>(at);
  else line.put_at(at);
  if (size_ >= piece_size) finish();
}

void ProjectTablePieces::finish() {
  if (size_ > 0) write_(std::string_view(bytes_.get(), size_));
  size_ = 0;
}

std::string format_project_status(const api::Json& project, const DeploymentRecord& deployment, text::TextForm form) {
  auto show = [form](std::string_view value) { return text::shown(value, form); };
  std::string text = show(api::text_or_dash(project, "name")) + "\n";
  text += "  address:   " + show(api::project_address(project)) + "\n";
  text += "  status:    " + show(deployment.status.text_or("-")) + "\n";
  text += "  deployed:  " + show(deployment.deployed_at.text_or("-")) + "\n";
  if (deployment.error.is_text()) text += "  last error: " + show(deployment.error.text()) + "\n";
  return text;
}

}  // namespace velto::commands
