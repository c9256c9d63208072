#pragma once

#include <string>
#include <string_view>

namespace velto::docs {

// `text` as running text of a man page: backslashes and hyphens escaped, and
// a leading "." or "'" kept from being read as a request.
std::string roff_text(std::string_view text);

std::string roff_bold(std::string_view text);
std::string roff_italic(std::string_view text);

// ".TP" with `label` and `body` under it: one entry of a list.
std::string roff_entry(std::string_view label, std::string_view body);

// Lines shown as typed, not filled: examples.
std::string roff_verbatim(std::string_view lines);

}  // namespace velto::docs
