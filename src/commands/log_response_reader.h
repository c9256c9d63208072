#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "api/json_reader.h"
#include "commands/log_window.h"

namespace velto::commands {

// What one log response says, read as it arrives: the same as its parsed
// document would give (a later member of the same name wins; a member that
// is no string reads "-"), without building that document.
class LogResponseReader final : public JsonReader<LogResponseReader> {
 public:
  // Meaningful once the parser has accepted the whole document.
  LogResponse take() { return std::move(response_); }

 private:
  friend class JsonReader<LogResponseReader>;
  // The members read: of the response, and of each line.
  enum ResponseMember { available, message, lines };
  enum LineMember { ts, local, text };

  void value(std::size_t depth, const JsonValue& value);
  void end_container(std::size_t depth, JsonKind kind);
  std::size_t member_key(std::size_t depth, std::string_view name);
  void response_member(const JsonValue& value);
  std::string* line_field();

  LogResponse response_;
  bool root_is_object_ = false;
  bool in_lines_ = false;       // the open container at depth 1 is "lines"
  bool in_line_object_ = false;  // ... and the one at depth 2 is a line
};

}  // namespace velto::commands
