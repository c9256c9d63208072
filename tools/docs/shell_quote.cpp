/*
 * Wraps text in single quotes for generated completion scripts; the shells differ in how they
 * write a quote inside.
 */
#include "shell_quote.h"

namespace velto::docs {

std::string posix_quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Close, escaped quote, reopen: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string fish_quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

}  // namespace velto::docs
