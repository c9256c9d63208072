/*
 * Connects the parser to the process. Colour and text form are looked up for both streams
 * beforehand, because only the parser's result tells which stream an ending uses.
 */
#include "cli/parse_command_line.h"

#include "cli/colour_choice.h"
#include "cli/parse_arguments.h"
#include "platform/output.h"
#include "platform/process.h"
#include "platform/text_form.h"

namespace velto::cli {

ParsedCommand parse_command_line(const CommandSpec& tree,
                                  const std::vector<std::string>& arguments) {
  using platform::Stream;
  const ColourChoice colours{colour_for(Stream::standard_output),
                            colour_for(Stream::standard_error)};
  ParseOutcome outcome = parse_arguments(tree, arguments, colours, platform::stream_forms());
  if (auto* parsed = std::get_if<ParsedCommand>(&outcome)) return std::move(*parsed);
  const Ending& ending = std::get<Ending>(outcome);
  if (ending.stream == Stream::standard_output) {
    platform::write_stdout(ending.text);
  } else {
    platform::write_stderr(ending.text);
  }
  // The function has no return after this call, so exit_process must not come back; callers only
  // ever receive an accepted command.
  platform::exit_process(ending.status);
}

}  // namespace velto::cli
