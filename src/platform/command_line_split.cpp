#include "platform/command_line_split.h"

namespace velto::platform {

namespace {

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

// The first word, read by its own rule: no escapes, and quoted or up to a
// blank. `at` is left after it.
std::u16string program_name(std::u16string_view line, std::size_t& at) {
  std::u16string program;
  if (line[0] == u'"') {
    for (at = 1; at < line.size() && line[at] != u'"'; ++at) program += line[at];
    if (at < line.size()) ++at;  // the closing mark
  } else {
    for (; at < line.size() && !is_blank(line[at]); ++at) program += line[at];
  }
  return program;
}

}  // namespace

std::vector<std::u16string> split_command_line(std::u16string_view line) {
  std::vector<std::u16string> words;
  if (line.empty()) return words;

  std::size_t at = 0;
  words.push_back(program_name(line, at));

  while (at < line.size() && is_blank(line[at])) ++at;
  if (at == line.size()) return words;

  std::u16string word;
  std::size_t backslashes = 0;  // directly before the current character
  int quotes = 0;               // 1 inside a quoted part; 2 or 3 only while marks follow each other
  while (at < line.size()) {
    const char16_t c = line[at];
    if (is_blank(c) && quotes == 0) {
      words.push_back(std::move(word));
      word.clear();
      backslashes = 0;
      while (at < line.size() && is_blank(line[at])) ++at;
      if (at == line.size()) return words;
      continue;
    }
    if (c == u'\\') {
      word += c;
      ++backslashes;
      ++at;
      continue;
    }
    if (c != u'"') {
      word += c;
      backslashes = 0;
      ++at;
      continue;
    }
    // Half of the backslashes before a mark stay; an odd one out escapes it.
    word.resize(word.size() - (backslashes + 1) / 2);
    if (backslashes % 2 == 0) {
      ++quotes;
    } else {
      word += u'"';
    }
    backslashes = 0;
    for (++at; at < line.size() && line[at] == u'"'; ++at) {
      if (++quotes == 3) {
        word += u'"';
        quotes = 0;
      }
    }
    if (quotes == 2) quotes = 0;
  }
  words.push_back(std::move(word));
  return words;
}

}  // namespace velto::platform
