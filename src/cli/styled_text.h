#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/terminal_form.h"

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

// Whose words a piece holds: the program's, or the user's as typed, which a
// terminal shows instead of obeying.
enum class Origin { program, typed };

struct StyledPiece {
  Role role = Role::plain;
  std::string text;
  Origin origin = Origin::program;
};

struct StyledText {
  std::vector<StyledPiece> pieces;

  StyledText& add(std::string_view text, Role role = Role::plain);
  StyledText& add(const StyledText& other);
  StyledText& add_typed(std::string_view text, Role role);
};

// With colour off, the text alone, without any escape sequence. Typed
// pieces appear in the form `typed`.
std::string render(const StyledText& text, Colour colour,
                   text::TextForm typed = text::TextForm::as_sent);

}  // namespace velto::cli
