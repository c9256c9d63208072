#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "config/config.h"
#include "text/json_depth.h"
#include "text/utf8.h"

namespace velto {

namespace {

using Json = nlohmann::json;

enum class Field { other, api, token };
enum class Shape { none, object, array };

// Reads the document as a stream of events rather than a tree, because a tree
// would hide what makes a file invalid here: a repeated "api" or "token"
// (a tree keeps the last) and a wrong type in a member that is then dropped.
// Returning false from any event stops the parse and rejects the file.
class ConfigReader {
 public:
  bool null() { return scalar(Kind::null); }
  bool boolean(bool) { return scalar(Kind::other); }
  bool number_integer(Json::number_integer_t) { return scalar(Kind::other); }
  bool number_unsigned(Json::number_unsigned_t) { return scalar(Kind::other); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return scalar(Kind::other); }
  bool binary(Json::binary_t&) { return scalar(Kind::other); }

  bool string(Json::string_t& text) {
    std::optional<Field> field = next_field();
    if (!field) return false;
    if (*field == Field::api) config_.api = std::move(text);
    if (*field == Field::token) config_.token = std::move(text);
    return true;
  }

  bool start_object(std::size_t) { return open(Shape::object); }
  bool start_array(std::size_t) { return open(Shape::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(Json::string_t& name) {
    if (depth_ != 1) return true;
    pending_ = Field::other;
    if (name == "api") pending_ = Field::api;
    if (name == "token") pending_ = Field::token;
    if (pending_ == Field::api && std::exchange(seen_api_, true)) return false;
    if (pending_ == Field::token && std::exchange(seen_token_, true)) return false;
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const Json::exception&) {
    stopped_at_ = position;
    return false;
  }

  // The reader's count of bytes read when it found the text not JSON.
  std::optional<std::size_t> stopped_at() const { return stopped_at_; }

  Config take_config() { return std::move(config_); }

 private:
  enum class Kind { null, other };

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

  bool scalar(Kind kind) {
    std::optional<Field> field = next_field();
    if (!field) return false;
    return kind == Kind::null || *field == Field::other;
  }

  bool open(Shape shape) {
    if (depth_ == text::max_json_depth) return false;
    if (depth_ == 0) {
      shape_ = shape;
    } else if (std::optional<Field> field = next_field(); !field || *field != Field::other) {
      return false;
    }
    ++depth_;
    return true;
  }

  bool close() {
    --depth_;
    return depth_ != 0 || shape_ != Shape::array || elements_ == 2;
  }

  Config config_;
  Shape shape_ = Shape::none;
  std::size_t depth_ = 0;
  std::size_t elements_ = 0;  // of a top-level array
  Field pending_ = Field::other;
  bool seen_api_ = false;
  bool seen_token_ = false;
  std::optional<std::size_t> stopped_at_;
};

// "line 2, column 7" (in bytes, from 1) of the last of the first `read` bytes.
std::string place_of(std::string_view content, std::size_t read) {
  const std::size_t at = std::min(read == 0 ? 0 : read - 1, content.size());
  const std::string_view before = content.substr(0, at);
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  const std::size_t line_start = before.rfind('\n');
  const std::size_t column = at - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

ConfigReading read_config(std::string_view content) {
  // The JSON reader would silently skip a byte-order mark, and it takes a NUL
  // byte for the end of the input, hiding whatever follows. Neither may stand
  // in a JSON text (a NUL only escaped, inside a string).
  if (content.starts_with("\xEF\xBB\xBF")) return {{}, "it starts with a byte-order mark"};
  if (std::size_t nul = content.find('\0'); nul != std::string_view::npos) {
    return {{}, "it holds a NUL byte at " + place_of(content, nul + 1)};
  }
  if (!text::is_valid_utf8(content)) return {{}, "it is not UTF-8"};
  ConfigReader reader;
  try {
    // Strict: the whole text must be one value; no comments. The reader
    // rejects unpaired surrogate escapes ("\ud800") in any string.
    const bool valid = Json::sax_parse(content.begin(), content.end(), &reader,
                                       Json::input_format_t::json, true, false);
    if (!valid) {
      if (std::optional<std::size_t> read = reader.stopped_at()) {
        return {{}, "it is not valid JSON at " + place_of(content, *read)};
      }
      return {{}, "it is JSON, but not the record velto keeps there"};
    }
  } catch (const Json::exception&) {
    return {{}, "it is not valid JSON"};
  }
  return {reader.take_config(), std::nullopt};
}

Config parse_config(std::string_view content) { return read_config(content).config; }

}  // namespace velto
