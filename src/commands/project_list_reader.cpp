#include "commands/project_list_reader.h"

#include "commands/project_table.h"

namespace velto::commands {

namespace {

// Depths of the events that matter: the list itself is at 0, its elements
// at 1 and their members at 2.
constexpr std::size_t list_level = 0, element_level = 1, member_level = 2;

// A short list's rows fit the small first block; a longer list takes whole
// blocks, each reserved at once so that none is copied as it grows (which
// would hold it twice for a moment).
constexpr std::size_t first_block_size = 64 << 10, block_size = 1 << 20;

// The table goes out in pieces of about this size.
constexpr std::size_t piece_size = 64 << 10;

// A row is held as its four texts, each after its length in base-128 digits
// (least significant first, the last digit's top bit clear): about half the
// memory of the laid-out line, whose padding and address are added only
// when it is written.
void put_text(std::string& out, std::string_view text) {
  std::size_t length = text.size();
  while (length >= 0x80) {
    out += static_cast<char>(0x80 | (length & 0x7f));
    length >>= 7;
  }
  out += static_cast<char>(length);
  out += text;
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

void ProjectListReader::write_table(const std::function<void(std::string_view)>& write) const {
  if (!is_list_ || rows_ == 0) return write(no_projects_text);
  std::string piece;
  piece.reserve(piece_size + 1024);
  append_project_table_heading(piece);
  for (const std::string& block : rows_in_blocks_) {
    for (const char* p = block.data(); p < block.data() + block.size();) {
      std::string_view name = take_text(p), status = take_text(p), type = take_text(p), slug = take_text(p);
      append_project_row(piece, name, status, type, slug);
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
  if (rows_in_blocks_.empty()) {
    rows_in_blocks_.emplace_back().reserve(first_block_size);
  } else if (rows_in_blocks_.back().size() >= block_size) {
    rows_in_blocks_.emplace_back().reserve(block_size + 1024);
  } else if (rows_in_blocks_.back().size() >= first_block_size && rows_in_blocks_.back().capacity() < block_size) {
    rows_in_blocks_.back().reserve(block_size + 1024);
  }
  std::string& block = rows_in_blocks_.back();
  put_text(block, name);
  put_text(block, status);
  put_text(block, type);
  put_text(block, slug);
  ++rows_;
}

void ProjectListReader::begin_array() {
  if (depth_ == list_level) {
    is_list_ = true;
  } else if (depth_ == element_level) {
    row_of_dashes();
  } else if (depth_ == member_level) {
    non_string_value();
  }
  ++depth_;
}

void ProjectListReader::end_array() { --depth_; }

void ProjectListReader::begin_object() {
  if (depth_ == element_level) {
    for (bool& has : has_value_) has = false;
    member_ = none;
  } else if (depth_ == member_level) {
    non_string_value();
  }
  ++depth_;
}

void ProjectListReader::end_object() {
  --depth_;
  if (depth_ != element_level || !is_list_) return;
  auto text = [this](Column column) -> std::string_view {
    return has_value_[column] ? std::string_view(values_[column]) : "-";
  };
  add_row(text(name), text(status), text(type), text(slug));
}

void ProjectListReader::member_name(std::string_view text) {
  if (depth_ != member_level) return;
  if (text == "name") member_ = name;
  else if (text == "status") member_ = status;
  else if (text == "type") member_ = type;
  else if (text == "slug") member_ = slug;
  else member_ = none;
}

void ProjectListReader::string_value(std::string_view text) {
  if (depth_ == element_level) {
    row_of_dashes();
  } else if (depth_ == member_level && member_ != none) {
    values_[member_].assign(text);
    has_value_[member_] = true;
  }
}

void ProjectListReader::number_value(std::string_view) { non_string_scalar(); }

void ProjectListReader::literal_value(JsonLiteral) { non_string_scalar(); }

void ProjectListReader::non_string_scalar() {
  if (depth_ == element_level) row_of_dashes();
  else if (depth_ == member_level) non_string_value();
}

void ProjectListReader::row_of_dashes() {
  if (!is_list_) return;
  add_row("-", "-", "-", "-");
}

void ProjectListReader::non_string_value() {
  if (member_ != none) has_value_[member_] = false;
}

}  // namespace velto::commands
