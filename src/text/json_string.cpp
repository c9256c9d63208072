/*
 * Builds the literal in one pass straight onto the caller's string, so whatever `out` already
 * holds stays in front of it.
 */
#include "text/json_string.h"

namespace velto::text {

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20) {
          out += "\\u00";
          out += hex[byte >> 4];
          out += hex[byte & 0x0F];
        } else {
          out += c;  // "/", DEL and UTF-8 sequences as they are
        }
      }
    }
  }
  out += '"';
}

}  // namespace velto::text
