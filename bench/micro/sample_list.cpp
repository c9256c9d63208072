/*
 * Supplies the benchmarks with project lists and with names to look up in them. A list comes from
 * running a Python script and is kept in memory by its count, so later calls with that count start
 * no process. Names are then picked from the end of such a list, and Greek ones can be put in
 * capitals; both steps walk the UTF-8 text one code point at a time. Failures are thrown as
 * exceptions.
 */
#include "sample_list.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace velto::bench {

namespace {

// The code point that starts at `text[at]`, which moves past it; the text
// is valid UTF-8, as the JSON library gives it.
char32_t next_code_point(const std::string& text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // The mask keeps the lead byte's payload bits. For the bytes CE B1 the length is 2 and the mask
  // 0x1F, which leaves 0x0E; the loop then makes (0x0E << 6) | 0x31 = 0x3B1.
  char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (int i = 1; i < length; ++i) point = (point << 6) | (byte(at + i) & 0x3F);
  at += length;
  return point;
}

void append_utf8(std::string& text, char32_t point) {
  if (point < 0x80) {
    text += static_cast<char>(point);
  } else if (point < 0x800) {
    text += static_cast<char>(0xC0 | (point >> 6));
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    // The names' Greek needs no more; the rest is copied whole by the caller.
    throw std::logic_error("append_utf8: beyond two bytes");
  }
}

bool has_letter_in(const std::string& name, char32_t first, char32_t last) {
  // No step in the loop header: next_code_point moves `at` itself.
  for (std::size_t at = 0; at < name.size();) {
    char32_t point = next_code_point(name, at);
    if (first <= point && point <= last) return true;
  }
  return false;
}

}  // namespace

std::string project_list_body(std::size_t count) {
  static std::map<std::size_t, std::string> made;
  auto found = made.find(count);
  if (found != made.end()) return found->second;
  const std::string command = "python3 '" VELTO_SOURCE_DIR "/bench/account_list.py' " + std::to_string(count);
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string body;
  char buffer[1 << 16];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) body.append(buffer, got);
  // pclose comes first in the test so that it runs even when the body is empty. A failed run
  // throws before anything is cached.
  if (::pclose(pipe) != 0 || body.empty()) throw std::runtime_error(command + " failed");
  return made.emplace(count, std::move(body)).first->second;
}

std::string last_name_with(const std::string& body, char32_t first, char32_t last, char32_t unless_first,
                           char32_t unless_last) {
  const nlohmann::json list = nlohmann::json::parse(body);
  for (auto project = list.rbegin(); project != list.rend(); ++project) {
    const std::string& name = (*project)["name"].get_ref<const std::string&>();
    // A zero `unless_first`, the default, switches the exclusion off.
    if (has_letter_in(name, first, last) && !(unless_first != 0 && has_letter_in(name, unless_first, unless_last))) {
      return name;
    }
  }
  throw std::runtime_error("no project name with the letters asked for");
}

std::string greek_in_capitals(const std::string& name) {
  // These do not lie 0x20 above their capitals: 0x3AC - 0x20 would give 0x38C, the capital of
  // 0x3CC. The table must be asked before the range below, which also contains 0x3C2.
  static const std::map<char32_t, char32_t> accented = {{0x3AC, 0x386}, {0x3AD, 0x388}, {0x3AE, 0x389},
                                                        {0x3AF, 0x38A}, {0x3CC, 0x38C}, {0x3CD, 0x38E},
                                                        {0x3CE, 0x38F}, {0x3C2, 0x3A3}};
  std::string capitals;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t start = at;
    char32_t point = next_code_point(name, at);
    if (auto capital = accented.find(point); capital != accented.end()) {
      append_utf8(capitals, capital->second);
    } else if (0x3B1 <= point && point <= 0x3C9) {
      append_utf8(capitals, point - 0x20);
    } else {
      // Copied as bytes, so longer sequences never reach append_utf8, which would throw.
      capitals.append(name, start, at - start);
    }
  }
  return capitals;
}

}  // namespace velto::bench
