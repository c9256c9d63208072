#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/json_stream.h"
#include "platform/large_buffer.h"
#include "text/terminal_form.h"

namespace velto::commands {

// Builds what `projects` prints straight from the events of the project
// list as it arrives: a heading and one row per project, without a tree of 100,000 records in between.
class ProjectListReader final : public JsonEvents {
 public:
  // Hands `write` the table in pieces, in order, or "No projects yet." when
  // the document is no array or an empty one. Meaningful once the parser
  // has accepted the whole document.
  void write_table(const std::function<void(std::string_view)>& write,
                   text::TextForm form = text::TextForm::as_sent) const;

  void begin_array() override;
  void end_array() override;
  void begin_object() override;
  void end_object() override;
  void member_name(std::string_view name) override;
  void string_value(std::string_view text) override;
  void number_value(std::string_view text) override;
  void literal_value(JsonLiteral literal) override;

 private:
  enum Column { name, status, type, slug, column_count, none = column_count };

  // A value at the level of the list's elements that is no object.
  void row_of_dashes();
  void add_row(std::string_view name, std::string_view status, std::string_view type, std::string_view slug);
  // A member's value that is no string: the record reads "-" for it.
  void non_string_value();
  // A number, true, false or null.
  void non_string_scalar();

  std::size_t depth_ = 0;  // containers open around the next event
  bool is_list_ = false;
  std::size_t rows_ = 0;
  // The rows in blocks, so that a long list grows without being moved.
  struct RowBlock {
    platform::LargeBuffer bytes;
    std::size_t size, capacity;
  };
  std::vector<RowBlock> blocks_;
  // The record being read: the last string given to each column (a later
  // member of the same name wins, as in the parsed tree).
  Column member_ = none;
  // Reused for every record: taking a new value is a bare copy.
  struct HeldText {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0, capacity = 0;
  };
  HeldText values_[column_count];
  bool has_value_[column_count] = {};
};

}  // namespace velto::commands
