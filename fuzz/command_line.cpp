// The command-line parser on argument words taken from the input (split at
// NUL bytes): every outcome is a command, a help page or version line on
// standard output, or a usage error on standard error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cli/parse_arguments.h"
#include "commands/command_tree.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velto;
  if (size < 1) return 0;
  cli::ColourChoice colours;
  colours.standard_output = (data[0] & 1) != 0 ? cli::Colour::on : cli::Colour::off;
  colours.standard_error = (data[0] & 2) != 0 ? cli::Colour::on : cli::Colour::off;

  std::vector<std::string> arguments = {"velto"};
  std::string word;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == '\0') {
      arguments.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  if (size > 1) arguments.push_back(word);

  cli::ParseOutcome outcome = cli::parse_arguments(commands::command_tree(), arguments, colours);
  if (const auto* ending = std::get_if<cli::Ending>(&outcome)) {
    fuzz::check(!ending->text.empty() && ending->text.back() == '\n', "an ending is no whole line");
    bool help_or_version = ending->status == 0 && ending->stream == platform::Stream::standard_output;
    bool usage_error = ending->status == 2 && ending->stream == platform::Stream::standard_error;
    fuzz::check(help_or_version || usage_error, "an ending is neither help nor a usage error");
  }
  return 0;
}
