#pragma once

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace velto::test {

// Whether dotted version `a` is above `b`, part by part as numbers: 2.31 is
// above 2.4, and 7.0.0 is not above 7.0.
inline bool version_above(const std::string& a, const std::string& b) {
  std::istringstream left(a), right(b);
  for (;;) {
    std::string x, y;
    bool more_left = static_cast<bool>(std::getline(left, x, '.'));
    bool more_right = static_cast<bool>(std::getline(right, y, '.'));
    if (!more_left && !more_right) return false;
    unsigned long p = more_left ? std::stoul(x) : 0;
    unsigned long q = more_right ? std::stoul(y) : 0;
    if (p != q) return p > q;
  }
}

// What `objdump -p` says of a program's dynamic linking.
struct DynamicLinking {
  std::vector<std::string> needed;                        // NEEDED libraries
  std::map<std::string, std::set<std::string>> required;  // library -> versions asked of it
  std::set<std::string> defined;                          // versions a library defines
};

inline DynamicLinking read_dynamic_linking(const std::string& objdump_text) {
  DynamicLinking linking;
  std::istringstream in(objdump_text);
  enum class Section { other, definitions, references } section = Section::other;
  std::string library;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "NEEDED") {
      std::string name;
      words >> name;
      linking.needed.push_back(name);
    } else if (line == "Version definitions:") {
      section = Section::definitions;
    } else if (line == "Version References:") {
      section = Section::references;
    } else if (line.empty() || (section == Section::references && line.front() != ' ')) {
      // The references are indented; the cross objdump for arm64 follows
      // them with "private flags = 0x0:" and no empty line.
      section = Section::other;
    } else if (section == Section::references && first == "required") {
      std::string from;
      words >> from >> library;
      if (!library.empty() && library.back() == ':') library.pop_back();
    } else if (section != Section::other) {
      // A reference "0x09691a75 0x00 05 GLIBC_2.2.5"; a definition
      // "2 0x00 0x0b792650 GCC_3.0", or its parent's name alone.
      std::string last = first;
      for (std::string word; words >> word;) last = word;
      if (section == Section::references) {
        linking.required[library].insert(last);
      } else {
        linking.defined.insert(last);
      }
    }
  }
  return linking;
}

}  // namespace velto::test
