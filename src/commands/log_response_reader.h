#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "commands/log_window.h"
#include "text/json_declared_reader.h"

namespace velto::commands {

// What is read of a log response, and of each of its lines.
struct LogAnswerFields {
  text::JsonField available, message;
};

struct LogLineFields {
  text::JsonField ts, local, text;
};

struct LogAnswerShape {
  using Root = LogAnswerFields;
  static constexpr text::JsonMembers<LogAnswerFields, 2> root_members = {{
      {"available", &LogAnswerFields::available},
      {"message", &LogAnswerFields::message},
  }};
  static constexpr std::string_view list = "lines";
  using Element = LogLineFields;
  static constexpr text::JsonMembers<LogLineFields, 3> element_members = {{
      {"ts", &LogLineFields::ts},
      {"local", &LogLineFields::local},
      {"text", &LogLineFields::text},
  }};
};

// What one log response says, read as it arrives: the same as its parsed
// document would give (a later member of the same name wins; a member that
// is no string reads "-"), without building that document. Of the lines it
// keeps the last `window`, the most that a window of that size shows.
class LogResponseReader final : public text::JsonListReader<LogAnswerShape, LogResponseReader> {
 public:
  explicit LogResponseReader(std::size_t window = most_log_lines);

  // Meaningful once the parser has accepted the whole document.
  LogResponse take();

 private:
  friend class text::JsonListReader<LogAnswerShape, LogResponseReader>;

  void list_begins();
  void element(const LogLineFields& line);
  void other_element();
  LogLine& next_line();

  std::size_t window_;
  // The last lines in a ring: once it is full, `next_` is the oldest.
  std::vector<LogLine> lines_;
  std::size_t next_ = 0;
};

}  // namespace velto::commands
