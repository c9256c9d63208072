#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/json_stream.h"
#include "commands/log_window.h"

namespace velto::commands {

// What one log response says, read as it arrives: the same as its parsed
// document would give (a later member of the same name wins; a member that
// is no string reads "-"), without building that document.
class LogResponseReader final : public JsonEvents {
 public:
  // Meaningful once the parser has accepted the whole document.
  LogResponse take() { return std::move(response_); }

  void begin_array() override;
  void end_array() override;
  void begin_object() override;
  void end_object() override;
  void member_name(std::string_view name) override;
  void string_value(std::string_view text) override;
  void number_value(std::string_view text) override;
  void literal_value(JsonLiteral literal) override;

 private:
  enum class Member { none, available, message, lines, ts, local, text };

  // A value, or the start of a container, at the current depth.
  void value(std::optional<std::string_view> text, std::optional<JsonLiteral> literal);
  std::string* line_field();

  LogResponse response_;
  std::size_t depth_ = 0;  // containers open around the next event
  bool root_is_object_ = false;
  bool in_lines_ = false;       // the open container at depth 1 is "lines"
  bool in_line_object_ = false;  // ... and the one at depth 2 is a line
  Member member_ = Member::none;
};

}  // namespace velto::commands
