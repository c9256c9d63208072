#pragma once

// The push parser's events written down, one token each, so that two
// readings of a document (whole, in pieces, byte by byte) compare as text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/json_push_parser.h"

namespace velto::test {

class Trace final : public text::JsonEvents {
 public:
  void begin_array() override { text += "[ "; }
  void end_array() override { text += "] "; }
  void begin_object() override { text += "{ "; }
  void end_object() override { text += "} "; }
  bool member_name(std::string_view name) override {
    text += "name<" + std::string(name) + "> ";
    // Refused, a member's value must give no event, wherever the pieces end.
    return !refuse_odd_names || name.size() % 2 == 0;
  }
  void string_value(std::string_view value) override { text += "text<" + std::string(value) + "> "; }
  void number_value(std::string_view number) override { text += "number<" + std::string(number) + "> "; }
  void literal_value(text::JsonLiteral literal) override {
    text += literal == text::JsonLiteral::true_value ? "true " : literal == text::JsonLiteral::false_value ? "false " : "null ";
  }

  std::string text;
  bool refuse_odd_names = false;
};

struct Reading {
  bool valid = false;
  std::string trace;
};

// `document` fed to the push parser for `events` in pieces that end at
// `cuts` (ascending); whether it was one valid document.
inline bool feed_in_pieces(text::JsonEvents& events, std::string_view document, const std::vector<std::size_t>& cuts) {
  text::JsonPushParser parser(events);
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    parser.feed(document.substr(from, cut - from));
    from = cut;
  }
  parser.feed(document.substr(from));
  return parser.finish();
}

// The same with pieces of `piece_size` bytes, as a connection hands them on.
inline bool feed_in_pieces_of(text::JsonEvents& events, std::string_view document, std::size_t piece_size) {
  text::JsonPushParser parser(events);
  for (std::size_t at = 0; at < document.size(); at += piece_size) parser.feed(document.substr(at, piece_size));
  return parser.finish();
}

inline Reading read_in_pieces(std::string_view document, const std::vector<std::size_t>& cuts,
                              bool refuse_odd_names = false) {
  Trace trace;
  trace.refuse_odd_names = refuse_odd_names;
  bool valid = feed_in_pieces(trace, document, cuts);
  return {valid, trace.text};
}

}  // namespace velto::test
