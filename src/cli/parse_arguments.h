#pragma once

#include <string>
#include <variant>
#include <vector>

#include "cli/command_table.h"
#include "cli/parsed_command.h"
#include "cli/styled_text.h"
#include "platform/output.h"

namespace velto::cli {

// How a run ends inside the parser: a help page, the version line or a
// usage-error report, already rendered for its stream.
struct Ending {
  std::string text;
  platform::Stream stream = platform::Stream::standard_output;
  int status = 0;
};

using ParseOutcome = std::variant<ParsedCommand, Ending>;

struct ColourChoice {
  Colour standard_output = Colour::off;
  Colour standard_error = Colour::off;
};

// Reads the argument list (the first element is the invocation path) against
// `tree` without touching anything outside; parse_command_line writes the
// ending and exits. `typed` is how the words the user typed appear in an
// ending on each stream.
ParseOutcome parse_arguments(const CommandSpec& tree, const std::vector<std::string>& arguments,
                             ColourChoice colours = {}, text::StreamForms typed = {});

}  // namespace velto::cli
