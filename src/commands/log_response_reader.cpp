#include "commands/log_response_reader.h"

namespace velto::commands {

namespace {

// Containers open around the events that matter: none around the response
// itself, one around its members, two around each line and three around a
// line's members.
constexpr std::size_t root_level = 0, member_level = 1, line_level = 2, line_member_level = 3;

constexpr const char* dash = "-";

}  // namespace

std::string* LogResponseReader::line_field() {
  switch (member()) {
    case ts: return &response_.lines.back().ts;
    case local: return &response_.lines.back().local;
    case text: return &response_.lines.back().text;
    default: return nullptr;
  }
}

void LogResponseReader::response_member(const JsonValue& value) {
  switch (member()) {
    case available:
      response_.unavailable = value.kind == JsonKind::literal && value.literal == JsonLiteral::false_value;
      break;
    case message:
      if (value.kind == JsonKind::string) response_.message = std::string(value.text);
      else response_.message.reset();
      break;
    case lines:
      // A later "lines" replaces an earlier one, whatever it holds.
      response_.lines.clear();
      in_lines_ = value.kind == JsonKind::array;
      break;
    default: break;
  }
}

void LogResponseReader::value(std::size_t depth, const JsonValue& value) {
  if (depth == root_level) {
    root_is_object_ = value.kind == JsonKind::object;
  } else if (depth == member_level && root_is_object_) {
    response_member(value);
  } else if (depth == line_level && in_lines_) {
    response_.lines.push_back({dash, dash, dash});
    in_line_object_ = value.kind == JsonKind::object;
  } else if (depth == line_member_level && in_line_object_) {
    if (std::string* field = line_field()) field->assign(value.kind == JsonKind::string ? value.text : dash);
  }
}

void LogResponseReader::end_container(std::size_t depth, JsonKind) {
  if (depth == member_level) in_lines_ = false;
  else if (depth == line_level) in_line_object_ = false;
}

std::size_t LogResponseReader::member_key(std::size_t depth, std::string_view name) {
  if (depth == member_level) return key_among(name, {"available", "message", "lines"});
  if (depth == line_member_level) return key_among(name, {"ts", "local", "text"});
  return no_member;
}

}  // namespace velto::commands
