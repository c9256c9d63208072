// Text from outside in its terminal form: whatever the bytes, what a
// terminal receives is valid UTF-8 without a character it would act on
// (tab aside), fits its limit, and its escapes can be read back to the bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/terminal_form.h"
#include "text/utf8.h"

namespace velto::fuzz {
namespace {

bool acts_on_a_terminal(char32_t c) { return (c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F); }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes that `form` stands for, or nullopt when an escape is unknown.
std::optional<std::string> read_back(std::string_view form) {
  std::string bytes;
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (form[i] != '\\') {
      bytes += form[i];
      continue;
    }
    if (++i >= form.size()) return std::nullopt;
    switch (form[i]) {
      case 'n': bytes += '\n'; break;
      case 'r': bytes += '\r'; break;
      case 'e': bytes += '\x1b'; break;
      case '\\': bytes += '\\'; break;
      case 'x':
      case 'u': {
        const bool code_point = form[i] == 'u';
        if (code_point && form.substr(i + 1, 2) != "00") return std::nullopt;
        const std::size_t digits = i + (code_point ? 3 : 1);
        if (digits + 2 > form.size()) return std::nullopt;
        const int high = hex_value(form[digits]), low = hex_value(form[digits + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        if (code_point) text::append_utf8(bytes, static_cast<char32_t>(high * 16 + low));
        else bytes += static_cast<char>(high * 16 + low);
        i = digits + 1;
        break;
      }
      default: return std::nullopt;
    }
  }
  return bytes;
}

}  // namespace
}  // namespace velto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velto;
  if (size < 1) return 0;
  const std::size_t limit = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string form = text::terminal_form(text);
  fuzz::check(text::is_valid_utf8(form), "the terminal form is no valid UTF-8");
  for (char32_t c : text::code_points(form)) {
    fuzz::check(!fuzz::acts_on_a_terminal(c), "a character a terminal acts on in the terminal form");
  }
  fuzz::check(fuzz::read_back(form) == std::string(text), "the terminal form does not read back to the text");

  std::string cut;
  const std::size_t count = text::append_terminal_form(cut, text, limit);
  fuzz::check(count <= limit && count == text::character_count(cut), "a cut form over its limit");
  fuzz::check(form.starts_with(cut), "a cut form that is no start of the whole form");
  fuzz::check(fuzz::read_back(cut).has_value(), "a cut inside an escape");
  return 0;
}
