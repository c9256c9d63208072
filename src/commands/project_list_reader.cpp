#include "commands/project_list_reader.h"

#include <algorithm>
#include <cstring>

namespace velto::commands {

namespace {

// The rows' blocks, each allocated at once so that none is copied as it grows
// (which would hold it twice for a moment): a short list's rows fit the
// small first block, a longer one's the second, in small pages up to 1 MiB
// in all; only beyond that are rows held in blocks of large pages, whose
// 2 MiB would outweigh a shorter list.
constexpr std::size_t first_block_size = 64 << 10, small_pages_size = 1 << 20;

std::size_t block_size(std::size_t blocks_so_far) {
  if (blocks_so_far == 0) return first_block_size;
  if (blocks_so_far == 1) return small_pages_size - first_block_size;
  return platform::large_page_size;
}

// The table goes out in pieces of about this size.
constexpr std::size_t piece_size = 64 << 10;

// A row is held as one byte saying whether it is a row of dashes (an
// element that is no object or has none of the columns as text), else as
// its cells in column order, each its length plus one in base-128 digits
// (least significant first, the last digit's top bit clear) and its text,
// 0 for a cell that reads "-". So no row holds more than the part of the
// answer it came from: however the answer is shaped, the rows take no more
// memory than it.
constexpr char dash_row = 0, cell_row = 1;
constexpr std::size_t longest_length_digits = (sizeof(std::size_t) * 8 + 6) / 7;
constexpr std::string_view dash = "-";

char* put_cell(char* out, const text::JsonField& field) {
  if (!field.is_text()) {
    *out++ = 0;
    return out;
  }
  std::size_t length = field.text().size() + 1;
  while (length >= 0x80) {
    *out++ = static_cast<char>(0x80 | (length & 0x7f));
    length >>= 7;
  }
  *out++ = static_cast<char>(length);
  if (!field.text().empty()) std::memcpy(out, field.text().data(), field.text().size());
  return out + field.text().size();
}

std::string_view take_cell(const char*& p) {
  std::size_t length = 0;
  for (unsigned shift = 0;; shift += 7) {
    auto digit = static_cast<unsigned char>(*p++);
    length |= static_cast<std::size_t>(digit & 0x7f) << shift;
    if (digit < 0x80) break;
  }
  if (length == 0) return dash;
  std::string_view text(p, length - 1);
  p += length - 1;
  return text;
}

ProjectRow take_row(const char*& p) {
  ProjectRow row;
  const bool dashes = *p++ == dash_row;
  for (const ProjectColumn& column : project_columns) row.*column.cell = dashes ? dash : take_cell(p);
  return row;
}

}  // namespace

void ProjectListReader::write_table(const std::function<void(std::string_view)>& write,
                                    text::TextForm form) const {
  if (!has_list() || rows_ == 0) return write(no_projects_text);
  std::string piece;
  piece.reserve(piece_size + 1024);
  append_project_table_heading(piece);
  for (const RowBlock& block : blocks_) {
    for (const char* p = block.bytes.get(); p < block.bytes.get() + block.size;) {
      append_project_row(piece, take_row(p), form);
      if (piece.size() >= piece_size) {
        write(piece);
        piece.clear();
      }
    }
  }
  if (!piece.empty()) write(piece);
}

char* ProjectListReader::room_for(std::size_t most) {
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < most) {
    platform::LargeBuffer bytes = platform::allocate_large_buffer(std::max(block_size(blocks_.size()), most));
    const std::size_t capacity = bytes.get_deleter().length;
    blocks_.push_back({std::move(bytes), 0, capacity});
  }
  ++rows_;
  return blocks_.back().bytes.get() + blocks_.back().size;
}

void ProjectListReader::other_element() {
  *room_for(1) = dash_row;
  ++blocks_.back().size;
}

void ProjectListReader::element(const ProjectColumns& columns) {
  std::size_t most = 1;
  bool any_text = false;
  for (const ProjectColumn& column : project_columns) {
    const text::JsonField& field = columns.*column.member.field;
    most += field.text().size() + longest_length_digits;
    any_text = any_text || field.is_text();
  }
  if (!any_text) return other_element();
  char* const start = room_for(most);
  char* out = start;
  *out++ = cell_row;
  for (const ProjectColumn& column : project_columns) out = put_cell(out, columns.*column.member.field);
  blocks_.back().size += static_cast<std::size_t>(out - start);
}

}  // namespace velto::commands
