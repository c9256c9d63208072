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
  switch (member_) {
    case Member::ts: return &response_.lines.back().ts;
    case Member::local: return &response_.lines.back().local;
    case Member::text: return &response_.lines.back().text;
    default: return nullptr;
  }
}

void LogResponseReader::value(std::optional<std::string_view> text, std::optional<JsonLiteral> literal) {
  if (depth_ == member_level && root_is_object_) {
    switch (member_) {
      case Member::available:
        response_.unavailable = literal == JsonLiteral::false_value;
        break;
      case Member::message:
        if (text) response_.message = std::string(*text);
        else response_.message.reset();
        break;
      case Member::lines:
        // A later "lines" replaces an earlier one, whatever it holds.
        response_.lines.clear();
        break;
      default: break;
    }
  } else if (depth_ == line_level && in_lines_) {
    response_.lines.push_back({dash, dash, dash});
  } else if (depth_ == line_member_level && in_line_object_) {
    if (std::string* field = line_field()) field->assign(text ? *text : dash);
  }
}

void LogResponseReader::begin_array() {
  value(std::nullopt, std::nullopt);
  if (depth_ == member_level && root_is_object_ && member_ == Member::lines) in_lines_ = true;
  ++depth_;
}

void LogResponseReader::end_array() {
  --depth_;
  if (depth_ == member_level) in_lines_ = false;
}

void LogResponseReader::begin_object() {
  if (depth_ == root_level) {
    root_is_object_ = true;
  } else {
    value(std::nullopt, std::nullopt);
    if (depth_ == line_level && in_lines_) {
      in_line_object_ = true;
      member_ = Member::none;
    }
  }
  ++depth_;
}

void LogResponseReader::end_object() {
  --depth_;
  if (depth_ == line_level) in_line_object_ = false;
}

void LogResponseReader::member_name(std::string_view name) {
  if (depth_ == member_level && root_is_object_) {
    if (name == "available") member_ = Member::available;
    else if (name == "message") member_ = Member::message;
    else if (name == "lines") member_ = Member::lines;
    else member_ = Member::none;
  } else if (depth_ == line_member_level && in_line_object_) {
    if (name == "ts") member_ = Member::ts;
    else if (name == "local") member_ = Member::local;
    else if (name == "text") member_ = Member::text;
    else member_ = Member::none;
  }
}

void LogResponseReader::string_value(std::string_view text) { value(text, std::nullopt); }

void LogResponseReader::number_value(std::string_view) { value(std::nullopt, std::nullopt); }

void LogResponseReader::literal_value(JsonLiteral literal) { value(std::nullopt, literal); }

}  // namespace velto::commands
