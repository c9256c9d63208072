#pragma once

#include <optional>
#include <string>

namespace velto::platform {

// Reads one line from the terminal itself (never standard input) without
// echoing it, with simple line editing. nullopt when there is no terminal,
// on Ctrl+D on an empty line or on any failure. Ctrl+C restores the terminal
// and then interrupts the process the default way; so does every signal or
// console event that ends the process meanwhile, and a stop gives the
// terminal back until the process continues. What was typed after the line
// is discarded.
std::optional<std::string> read_hidden_line();

}  // namespace velto::platform
