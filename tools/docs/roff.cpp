/*
 * Turns plain text into roff source. roff_text does the escaping and the font helpers wrap its
 * result, whereas roff_entry adds label and body as given, so callers escape those first, and only
 * once.
 */
#include "roff.h"

namespace velto::docs {

std::string roff_text(std::string_view text) {
  std::string escaped;
  // \& prints nothing but keeps the character from standing first on the line.
  if (text.starts_with('.') || text.starts_with('\'')) escaped = "\\&";
  for (char c : text) {
    if (c == '\\') {
      escaped += "\\e";
    } else if (c == '-') {
      escaped += "\\-";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string roff_bold(std::string_view text) { return "\\fB" + roff_text(text) + "\\fR"; }

std::string roff_italic(std::string_view text) { return "\\fI" + roff_text(text) + "\\fR"; }

std::string roff_entry(std::string_view label, std::string_view body) {
  return ".TP\n" + std::string(label) + "\n" + std::string(body) + "\n";
}

std::string roff_verbatim(std::string_view lines) {
  std::string text = ".PP\n.RS 4\n.nf\n";
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string_view::npos) end = lines.size();
    // The \& also keeps an empty line from being an empty source line.
    text += "\\&" + roff_text(lines.substr(start, end - start)) + "\n";
    start = end + 1;
  }
  return text + ".fi\n.RE\n";
}

}  // namespace velto::docs
