#include "commands/project_list_reader.h"

#include "commands/project_table.h"

namespace velto::commands {

namespace {

// Depths of the events that matter: the list itself is at 0, its elements
// at 1 and their members at 2.
constexpr std::size_t list_level = 0, element_level = 1, member_level = 2;

constexpr std::size_t block_size = 1 << 20;

}  // namespace

std::vector<std::string> ProjectListReader::take_table() {
  if (!is_list_ || rows_ == 0) return {std::string(no_projects_text)};
  return std::move(table_);
}

std::string& ProjectListReader::block() {
  // The first block grows as a short list needs; only a list that has
  // filled one takes whole blocks at once.
  if (table_.empty()) {
    table_.emplace_back();
  } else if (table_.back().size() >= block_size) {
    table_.emplace_back().reserve(block_size + 1024);
  }
  return table_.back();
}

void ProjectListReader::begin_array() {
  if (depth_ == list_level) {
    is_list_ = true;
    append_project_table_heading(block());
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
  append_project_row(block(), text(name), text(status), text(type), text(slug));
  ++rows_;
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
  append_project_row(block(), "-", "-", "-", "-");
  ++rows_;
}

void ProjectListReader::non_string_value() {
  if (member_ != none) has_value_[member_] = false;
}

}  // namespace velto::commands
