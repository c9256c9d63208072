/*
 * Rewrites text for a terminal in one walk: each character gets an escape or none, and the
 * stretches between escapes are copied as whole runs. The limit counts characters shown, not
 * bytes, so an escape weighs its full length and a multi-byte letter weighs one.
 */
#include "text/terminal_form.h"

#include <optional>

#include "text/utf8.h"

namespace velto::text {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

// The escape that stands for one character or stray byte; empty when it is
// shown as itself.
struct Escape {
  char text[6];
  std::size_t size = 0;
};

// Two digits are enough, as callers pass a single byte or a code point up to 0x9F: 0x7F gives
// \x7f.
Escape hex_escape(unsigned value, bool code_point) {
  Escape escape{};
  char* out = escape.text;
  *out++ = '\\';
  if (code_point) {
    *out++ = 'u';
    *out++ = '0';
    *out++ = '0';
  } else {
    *out++ = 'x';
  }
  *out++ = hex_digits[(value >> 4) & 0xF];
  *out++ = hex_digits[value & 0xF];
  escape.size = static_cast<std::size_t>(out - escape.text);
  return escape;
}

Escape named_escape(char name) {
  Escape escape{};
  escape.text[0] = '\\';
  escape.text[1] = name;
  escape.size = 2;
  return escape;
}

std::optional<Escape> ascii_escape(unsigned char byte) {
  switch (byte) {
    case '\n': return named_escape('n');
    case '\r': return named_escape('r');
    case 0x1B: return named_escape('e');
    case '\\': return named_escape('\\');
    case '\t': return std::nullopt;
    default: break;
  }
  if (byte < 0x20 || byte == 0x7F) return hex_escape(byte, false);
  return std::nullopt;
}

}  // namespace

std::size_t append_terminal_form(std::string& out, std::string_view text, std::size_t limit) {
  std::size_t shown = 0;
  std::size_t at = 0;
  // Characters shown as themselves are copied a run at a time.
  std::size_t run_start = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // Printable ASCII, by far the most of any text, is settled at once.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      // `shown` never passes `limit`, which keeps the subtraction `limit - shown` further down
      // from wrapping.
      if (shown == limit) break;
      ++shown;
      ++at;
      continue;
    }
    std::optional<Escape> escape;
    std::size_t length = 1;
    if (byte < 0x80) {
      escape = ascii_escape(byte);
    } else if (std::size_t well_formed = well_formed_length(text, at); well_formed == 0) {
      escape = hex_escape(byte, false);
    } else {
      // A well-formed character beyond ASCII has at least two bytes, so reading the second stays
      // inside the text.
      length = well_formed;
      // U+0080 to U+009F are the two bytes C2 80 to C2 9F.
      const auto second = static_cast<unsigned char>(text[at + 1]);
      if (byte == 0xC2 && second <= 0x9F) escape = hex_escape(second, true);
    }
    const std::size_t width = escape ? escape->size : 1;
    // With a limit of 4, "abc" leaves room for 1; a line feed needs 2, so the loop stops and 3 is
    // returned.
    if (limit - shown < width) break;
    if (escape) {
      // The pending run must go out before the escape to keep the order.
      out.append(text.substr(run_start, at - run_start));
      out.append(escape->text, escape->size);
      run_start = at + length;
    }
    shown += width;
    at += length;
  }
  // After a break `at` stands on the first character left out, so the last run ends just before
  // it.
  out.append(text.substr(run_start, at - run_start));
  return shown;
}

std::string terminal_form(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_terminal_form(out, text);
  return out;
}

void append_shown(std::string& out, std::string_view text, TextForm form) {
  if (form == TextForm::escaped) append_terminal_form(out, text);
  else out.append(text);
}

std::string shown(std::string_view text, TextForm form) {
  if (form == TextForm::as_sent) return std::string(text);
  return terminal_form(text);
}

}  // namespace velto::text
