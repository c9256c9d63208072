#include "commands/project_list_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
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
// its cells in column order. A cell is 0 when it reads "-"; else its head,
// its text and, only when the text has fewer characters than bytes, their
// number. The head is the text's length plus one, doubled, plus one when
// that number follows. Numbers are in base-128 digits, least significant
// first, the last digit's top bit clear. So a cell is counted once, as it
// is taken, and no row holds more than the part of the answer it came from:
// however the answer is shaped, the rows take no more memory than it.
constexpr char dash_row = 0, cell_row = 1;
constexpr std::size_t longest_number_digits = (sizeof(std::size_t) * 8 + 6) / 7;
constexpr std::size_t longest_cell_head = 2 * longest_number_digits;
// "-", readable as far beyond its end as the table reads a held text.
constexpr char dash_bytes[1 + project_cell_readable_beyond] = "-";
constexpr CountedText dash = {{dash_bytes, 1}, 1};

char* put_number(char* out, std::size_t number) {
  while (number >= 0x80) {
    *out++ = static_cast<char>(0x80 | (number & 0x7f));
    number >>= 7;
  }
  *out++ = static_cast<char>(number);
  return out;
}

std::size_t take_number(const char*& p) {
  std::size_t number = 0;
  for (unsigned shift = 0;; shift += 7) {
    auto digit = static_cast<unsigned char>(*p++);
    number |= static_cast<std::size_t>(digit & 0x7f) << shift;
    if (digit < 0x80) return number;
  }
}

// The text is copied and counted in one pass: whether its characters are
// fewer than its bytes only sets the lowest bit of its head, which keeps
// the head's length, and their number follows the text.
char* put_counted_text(char* out, std::string_view text) {
  char* const head = out;
  out = put_number(out, 2 * (text.size() + 1));
  const std::size_t characters = text::copy_counting_characters(out, text);
  out += text.size();
  if (characters == text.size()) return out;
  *head |= 1;
  return put_number(out, characters);
}

// Most cells are short: a text of at most this many bytes, readable that far
// on, is copied by one wide store and counted in the same four words,
// whatever its length, which differs from row to row. The store's end stays
// within the room the row asked for and the block's margin.
constexpr std::size_t short_text = text::JsonTextBuffer::readable_beyond;
static_assert(short_text == 32 && short_text <= project_cell_readable_beyond);
// Its head and its number of characters are one digit each.
static_assert(2 * (short_text + 1) + 1 < 0x80);

std::uint64_t word_at(const void* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

// 0xFF for each of the first `size` bytes of a short text, from `short_text - size` on.
constexpr std::array<unsigned char, 2 * short_text> ones_then_zeros = [] {
  std::array<unsigned char, 2 * short_text> bytes{};
  for (std::size_t i = 0; i < short_text; ++i) bytes[i] = 0xFF;
  return bytes;
}();

// The continuation bytes (10xxxxxx) among the first `size` of `bytes`.
std::size_t short_text_continuations(const char* bytes, std::size_t size) {
  constexpr std::uint64_t high_bits = 0x8080808080808080u, low_bits = 0x0101010101010101u;
  const unsigned char* const kept = ones_then_zeros.data() + short_text - size;
  std::uint64_t marks = 0;  // a 1 in a byte for each continuation byte there
  for (std::size_t at = 0; at < short_text; at += 8) {
    const std::uint64_t word = word_at(bytes + at);
    marks += (word & ~(word << 1) & high_bits & word_at(kept + at)) >> 7;
  }
  return static_cast<std::size_t>((marks * low_bits) >> 56);
}

char* put_cell(char* out, const text::JsonField& field) {
  if (!field.is_text()) {
    *out++ = 0;
    return out;
  }
  const std::string_view text = field.text();
  const std::size_t size = text.size();
  if (size > short_text) return put_counted_text(out, text);
  std::memcpy(out + 1, text.data(), short_text);
  const std::size_t characters = size - short_text_continuations(text.data(), size);
  out[0] = static_cast<char>(2 * (size + 1) + (characters == size ? 0 : 1));
  out += 1 + size;
  if (characters != size) *out++ = static_cast<char>(characters);
  return out;
}

CountedText take_cell(const char*& p) {
  const std::size_t head = take_number(p);
  if (head == 0) return dash;
  const std::size_t size = head / 2 - 1;
  const std::string_view text(p, size);
  p += size;
  return {text, head % 2 == 1 ? take_number(p) : size};
}

CountedProjectRow take_row(const char*& p) {
  CountedProjectRow row;
  const bool dashes = *p++ == dash_row;
  for (const ProjectColumn& column : project_columns) row.*column.cell = dashes ? dash : take_cell(p);
  return row;
}

// The same row as the table lays out texts it counts itself.
ProjectRow uncounted(const CountedProjectRow& row) {
  ProjectRow plain;
  plain.name = row.name.text;
  plain.status = row.status.text;
  plain.type = row.type.text;
  plain.slug = row.slug.text;
  return plain;
}

}  // namespace

void ProjectListReader::write_table(const std::function<void(std::string_view)>& write,
                                    text::TextForm form) const {
  if (!has_list() || rows_ == 0) return write(no_projects_text);
  if (form == text::TextForm::as_sent) {
    ProjectTablePieces table(write);
    table.heading();
    for (const RowBlock& block : blocks_) {
      for (const char* p = block.bytes.get(); p < block.bytes.get() + block.size;) table.row(take_row(p));
    }
    return table.finish();
  }
  // On a terminal every cell is looked at for what to escape, which counts it anew.
  std::string piece;
  piece.reserve(piece_size + 1024);
  append_project_table_heading(piece);
  for (const RowBlock& block : blocks_) {
    for (const char* p = block.bytes.get(); p < block.bytes.get() + block.size;) {
      append_project_row(piece, uncounted(take_row(p)), form);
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
    platform::LargeBuffer bytes = platform::allocate_large_buffer(
        std::max(block_size(blocks_.size()), most + project_cell_readable_beyond));
    // The table reads each text some bytes beyond its end: the last row's
    // stay inside the block.
    const std::size_t capacity = bytes.get_deleter().length - project_cell_readable_beyond;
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
    most += field.text().size() + longest_cell_head;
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
