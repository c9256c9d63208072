#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velto::cli {

// What a piece of help or report text is; the colour follows from the role.
enum class Role {
  plain,
  error,    // "error:"
  heading,  // "Usage:" and section headings
  literal,  // names the user can type
  invalid,  // the offending input
  valid,    // tips, suggestions, missing arguments
};

enum class Colour { off, on };

struct StyledPiece {
  Role role = Role::plain;
  std::string text;
};

struct StyledText {
  std::vector<StyledPiece> pieces;

  StyledText& add(std::string_view text, Role role = Role::plain);
  StyledText& add(const StyledText& other);
};

// With colour off, the text alone, without any escape sequence.
std::string render(const StyledText& text, Colour colour);

}  // namespace velto::cli
