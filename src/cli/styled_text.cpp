/*
 * Collects text in pieces that keep their role and origin, and joins them into one string only in
 * render. The same StyledText can therefore be measured without colour and later written with it.
 */
#include "cli/styled_text.h"

namespace velto::cli {

namespace {

// The one place that knows how roles look on a terminal (ANSI SGR).
std::string_view start_sequence(Role role) {
  switch (role) {
    case Role::plain: return "";
    case Role::error: return "\x1b[1m\x1b[31m";
    case Role::heading: return "\x1b[1m\x1b[4m";
    case Role::literal: return "\x1b[1m";
    case Role::invalid: return "\x1b[33m";
    case Role::valid: return "\x1b[32m";
  }
  return "";
}

constexpr std::string_view reset_sequence = "\x1b[0m";

}  // namespace

StyledText& StyledText::add(std::string_view text, Role role) {
  // Empty text adds no piece, so render never emits a start and reset sequence around nothing.
  if (!text.empty()) pieces.push_back({role, std::string(text)});
  return *this;
}

StyledText& StyledText::add_typed(std::string_view text, Role role) {
  if (!text.empty()) pieces.push_back({role, std::string(text), Origin::typed});
  return *this;
}

StyledText& StyledText::add(const StyledText& other) {
  pieces.insert(pieces.end(), other.pieces.begin(), other.pieces.end());
  return *this;
}

std::string render(const StyledText& text, Colour colour, text::TextForm typed) {
  std::string out;
  for (const StyledPiece& piece : text.pieces) {
    const bool styled = colour == Colour::on && piece.role != Role::plain;
    if (styled) out += start_sequence(piece.role);
    // Only the typed text passes through append_shown; the colour sequences are added around it
    // and stay as they are.
    if (piece.origin == Origin::typed) text::append_shown(out, piece.text, typed);
    else out += piece.text;
    // Each styled piece ends with its own reset, so no style runs on into the next piece.
    if (styled) out += reset_sequence;
  }
  return out;
}

}  // namespace velto::cli
