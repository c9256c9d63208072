#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "config/config.h"
#include "text/json_push_parser.h"
#include "text/utf8.h"

namespace velto::config {

namespace {

enum class Field { other, api, token };
enum class Shape { none, object, array };

// Reads the document as a stream of events rather than a tree, because a tree
// would hide what makes a file invalid here: a repeated "api" or "token"
// (a tree keeps the last) and a wrong type in a member that is then dropped.
// Any such event makes the file unusable; the parser itself refuses all that
// is no strict JSON text (a byte-order mark, a NUL byte, invalid UTF-8, an
// unpaired surrogate escape, a number too large, nesting too deep).
class ConfigReader final : public text::JsonEvents {
 public:
  void begin_array() override { open(Shape::array); }
  void end_array() override { close(); }
  void begin_object() override { open(Shape::object); }
  void end_object() override { close(); }

  bool member_name(std::string_view name) override {
    if (depth_ != 1) return true;
    pending_ = Field::other;
    if (name == "api") pending_ = Field::api;
    if (name == "token") pending_ = Field::token;
    if (pending_ == Field::api && std::exchange(seen_api_, true)) refuse();
    if (pending_ == Field::token && std::exchange(seen_token_, true)) refuse();
    return true;
  }

  void string_value(std::string_view text) override {
    std::optional<Field> field = next_field();
    if (!field) return refuse();
    if (*field == Field::api) config_.api = std::string(text);
    if (*field == Field::token) config_.token = std::string(text);
  }
  void number_value(std::string_view) override { scalar(Kind::other); }
  void literal_value(text::JsonLiteral literal) override {
    scalar(literal == text::JsonLiteral::null_value ? Kind::null : Kind::other);
  }

  // The record read, or none when an event made the file unusable.
  std::optional<Config> take_config() {
    if (refused_) return std::nullopt;
    return std::move(config_);
  }

 private:
  enum class Kind { null, other };

  void refuse() { refused_ = true; }

  // Which field the value starting now belongs to; nullopt when a value
  // cannot stand here at all (a bare top-level value, a third array element).
  std::optional<Field> next_field() {
    if (depth_ == 0) return std::nullopt;
    if (depth_ > 1) return Field::other;
    if (shape_ == Shape::object) return pending_;
    switch (elements_++) {
      case 0: return Field::api;
      case 1: return Field::token;
      default: return std::nullopt;
    }
  }

  void scalar(Kind kind) {
    std::optional<Field> field = next_field();
    if (!field || (kind != Kind::null && *field != Field::other)) refuse();
  }

  void open(Shape shape) {
    if (depth_ == 0) {
      shape_ = shape;
    } else if (std::optional<Field> field = next_field(); !field || *field != Field::other) {
      refuse();
    }
    ++depth_;
  }

  void close() {
    --depth_;
    if (depth_ == 0 && shape_ == Shape::array && elements_ != 2) refuse();
  }

  Config config_;
  Shape shape_ = Shape::none;
  std::size_t depth_ = 0;
  std::size_t elements_ = 0;  // of a top-level array
  Field pending_ = Field::other;
  bool seen_api_ = false;
  bool seen_token_ = false;
  bool refused_ = false;
};

// "line 2, column 7" (in bytes, from 1) of the byte at `at`.
std::string place_of(std::string_view content, std::size_t at) {
  at = std::min(at, content.size());
  const std::string_view before = content.substr(0, at);
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  const std::size_t line_start = before.rfind('\n');
  const std::size_t column = at - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Why a content the parser refused is no JSON text, never quoting it: what
// stands there may be part of the token. Only a refused file pays for the
// byte-by-byte reading that finds the place.
std::string fault_of(std::string_view content) {
  if (content.starts_with("\xEF\xBB\xBF")) return "it starts with a byte-order mark";
  if (std::size_t nul = content.find('\0'); nul != std::string_view::npos) {
    return "it holds a NUL byte at " + place_of(content, nul);
  }
  if (!text::is_valid_utf8(content)) return "it is not UTF-8";
  ConfigReader ignored;
  text::JsonPushParser parser(ignored);
  std::size_t at = 0;
  while (at < content.size() && parser.feed(content.substr(at, 1))) ++at;
  return "it is not valid JSON at " + place_of(content, at);
}

}  // namespace

ConfigReading read_config(std::string_view content) {
  ConfigReader reader;
  text::JsonPushParser parser(reader);
  parser.feed(content);
  if (!parser.finish()) return {{}, fault_of(content)};
  std::optional<Config> config = reader.take_config();
  if (!config) return {{}, "it is JSON, but not the record velto keeps there"};
  return {std::move(*config), std::nullopt};
}

Config parse_config(std::string_view content) { return read_config(content).config; }

}  // namespace velto::config
