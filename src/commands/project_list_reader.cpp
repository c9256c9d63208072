#include "commands/project_list_reader.h"

#include <algorithm>
#include <cstring>

#include "commands/project_table.h"

namespace velto::commands {

namespace {

// Depths of the events that matter: the list itself is at 0, its elements
// at 1 and their members at 2.
constexpr std::size_t list_level = 0, element_level = 1, member_level = 2;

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

// A row is held as its four texts, each after its length in base-128 digits
// (least significant first, the last digit's top bit clear): about half the
// memory of the laid-out line, whose padding and address are added only
// when it is written.
constexpr std::size_t longest_length_digits = (sizeof(std::size_t) * 8 + 6) / 7;

char* put_text(char* out, std::string_view text) {
  std::size_t length = text.size();
  while (length >= 0x80) {
    *out++ = static_cast<char>(0x80 | (length & 0x7f));
    length >>= 7;
  }
  *out++ = static_cast<char>(length);
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

std::string_view take_text(const char*& p) {
  std::size_t length = 0;
  for (unsigned shift = 0;; shift += 7) {
    auto digit = static_cast<unsigned char>(*p++);
    length |= static_cast<std::size_t>(digit & 0x7f) << shift;
    if (digit < 0x80) break;
  }
  std::string_view text(p, length);
  p += length;
  return text;
}

}  // namespace

void ProjectListReader::write_table(const std::function<void(std::string_view)>& write,
                                    text::TextForm form) const {
  if (!is_list_ || rows_ == 0) return write(no_projects_text);
  std::string piece;
  piece.reserve(piece_size + 1024);
  append_project_table_heading(piece);
  for (const RowBlock& block : blocks_) {
    for (const char* p = block.bytes.get(); p < block.bytes.get() + block.size;) {
      std::string_view name = take_text(p), status = take_text(p), type = take_text(p), slug = take_text(p);
      append_project_row(piece, name, status, type, slug, form);
      if (piece.size() >= piece_size) {
        write(piece);
        piece.clear();
      }
    }
  }
  if (!piece.empty()) write(piece);
}

void ProjectListReader::add_row(std::string_view name, std::string_view status, std::string_view type,
                                std::string_view slug) {
  const std::size_t most = name.size() + status.size() + type.size() + slug.size() + 4 * longest_length_digits;
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < most) {
    platform::LargeBuffer bytes =
        platform::allocate_large_buffer(std::max(block_size(blocks_.size()), most));
    const std::size_t capacity = bytes.get_deleter().length;
    blocks_.push_back({std::move(bytes), 0, capacity});
  }
  RowBlock& block = blocks_.back();
  char* out = block.bytes.get() + block.size;
  out = put_text(out, name);
  out = put_text(out, status);
  out = put_text(out, type);
  out = put_text(out, slug);
  block.size = static_cast<std::size_t>(out - block.bytes.get());
  ++rows_;
}

void ProjectListReader::value(std::size_t depth, const JsonValue& value) {
  if (depth == list_level) {
    is_list_ = value.kind == JsonKind::array;
  } else if (depth == element_level) {
    // An element that is no object is a row of dashes.
    if (value.kind == JsonKind::object) {
      for (bool& has : has_value_) has = false;
    } else if (is_list_) {
      add_row("-", "-", "-", "-");
    }
  } else if (depth == member_level && member() != no_member) {
    // A member's value that is no string reads "-".
    const auto column = static_cast<Column>(member());
    if (value.kind == JsonKind::string) hold(column, value.text);
    else has_value_[column] = false;
  }
}

void ProjectListReader::hold(Column column, std::string_view text) {
  HeldText& value = values_[column];
  if (text.size() > value.capacity) {
    value.capacity = std::max(text.size(), 2 * value.capacity);
    value.bytes = std::make_unique_for_overwrite<char[]>(value.capacity);
  }
  if (!text.empty()) std::memcpy(value.bytes.get(), text.data(), text.size());
  value.size = text.size();
  has_value_[column] = true;
}

void ProjectListReader::end_container(std::size_t depth, JsonKind kind) {
  if (depth != element_level || kind != JsonKind::object || !is_list_) return;
  auto text = [this](Column column) -> std::string_view {
    return has_value_[column] ? std::string_view(values_[column].bytes.get(), values_[column].size) : "-";
  };
  add_row(text(name), text(status), text(type), text(slug));
}

std::size_t ProjectListReader::member_key(std::size_t depth, std::string_view text) {
  if (depth != member_level) return no_member;
  return key_among(text, {"name", "status", "type", "slug"});
}

}  // namespace velto::commands
