/*
 * Turns the argument words into either a parsed command or an ending with its text, stream and
 * status. read_words takes the words from left to right and keeps its state in one Reader; the
 * step functions it calls return nullopt to read on, or a StyledEnding that stops the run. After
 * the last word, finish checks what is still missing and then fills in defaults. Rendering waits
 * until parse_arguments has the result, because colour and text form depend on the stream the
 * ending goes to.
 */
#include "cli/parse_arguments.h"

#include <optional>
#include <span>
#include <string_view>

#include "cli/command_table.h"
#include "cli/help_page.h"
#include "cli/parsed_command.h"
#include "cli/similarity.h"
#include "cli/unsigned_value.h"
#include "cli/usage.h"
#include "cli/usage_error.h"
#include "text/utf8.h"

// When a line holds several faults, the first one met wins: the words are read
// left to right, each completely (a value is converted as soon as it is
// complete), and the first fault in a word ends the run. An option still
// waiting for its value is missing it when the next word turns out to be a
// known option or flag, a positional after "--", or the end of the line; an
// unknown option there is reported as unknown. After the last word: a value
// still missing, then a missing command, then missing positionals (together).

namespace velto::cli {

namespace {

// An ending before its text is rendered for its stream.
struct StyledEnding {
  StyledText text;
  platform::Stream stream = platform::Stream::standard_error;
  int status = 2;
};

using Step = std::optional<StyledEnding>;  // nullopt: read on

StyledEnding ending_for(const UsageError& error) { return {usage_error_report(error)}; }

StyledEnding show_help(const CommandSpec& command, std::string_view usage_name) {
  return {help_page(command, usage_name), platform::Stream::standard_output, 0};
}

// State between words. Its pointers refer into the command table, and those in given pass on into
// the ParsedCommand, so the table must outlive both.
struct Reader {
  const CommandSpec* command = nullptr;
  std::string usage_name{};
  std::vector<GivenArgument> given{};
  // Index into positionals_of(command) of the slot that the next positional word fills.
  std::size_t positional_index = 0;
  // Set by read_named when an option came without an attached value; read_words clears it when the
  // next word is taken as that value. Null when nothing is awaited.
  const ArgumentSpec* awaiting_value = nullptr;
  bool after_double_dash = false;
};

StyledText current_usage(const Reader& reader) {
  return usage_line(*reader.command, reader.usage_name);
}

const CommandSpec* find_subcommand(const CommandSpec& command, std::string_view name) {
  for (const CommandSpec& subcommand : command.subcommands) {
    if (subcommand.name == name) return &subcommand;
  }
  return nullptr;
}

const ArgumentSpec* find_long(const CommandSpec& command, std::string_view name) {
  for (const ArgumentSpec& argument : command.arguments) {
    if (is_named(argument) && !argument.long_name.empty() && argument.long_name == name) {
      return &argument;
    }
  }
  return nullptr;
}

const ArgumentSpec* find_short(const CommandSpec& command, char32_t name) {
  for (const ArgumentSpec& argument : command.arguments) {
    if (is_named(argument) && argument.short_name != 0 && argument.short_name == name) {
      return &argument;
    }
  }
  return nullptr;
}

// Compares addresses, not names, so callers must pass the table's own ArgumentSpec and never a
// copy.
GivenArgument* find_given(Reader& reader, const ArgumentSpec& argument) {
  for (GivenArgument& given : reader.given) {
    if (given.argument == &argument) return &given;
  }
  return nullptr;
}

std::vector<std::string_view> long_names(const CommandSpec& command) {
  std::vector<std::string_view> names;
  for (const ArgumentSpec& argument : command.arguments) {
    if (is_named(argument) && !argument.long_name.empty()) names.push_back(argument.long_name);
  }
  return names;
}

// Stores an option's value, typed or default. Conversion comes before the push, so a rejected
// value leaves nothing behind in given.
Step take_value(Reader& reader, const ArgumentSpec& argument, std::string_view text) {
  GivenArgument given{&argument, {std::string(text)}, std::nullopt};
  if (argument.value_type == ValueType::unsigned32) {
    UnsignedValue read = read_unsigned32(text);
    if (!read.value) return ending_for(invalid_value(argument, text, read.reason));
    given.number = read.value;
  }
  reader.given.push_back(std::move(given));
  return std::nullopt;
}

// A named argument of the current command, with the value attached to its word.
Step read_named(Reader& reader, const ArgumentSpec& argument,
                std::optional<std::string_view> attached) {
  // This check comes before the help case, so with an option --port, "--port --help" reports the
  // missing value instead of showing the page.
  if (reader.awaiting_value) return ending_for(missing_value(*reader.awaiting_value));
  const bool takes_value = argument.kind == ArgumentKind::option;
  // Flags, help and version all refuse an attached value, even an empty one: "--help=" is an
  // error, not a help page.
  if (attached && !takes_value) {
    return ending_for(unexpected_value(argument, *attached, current_usage(reader)));
  }
  // Help and version end the run at once; words after them are never looked at, while a fault in
  // an earlier word has already won.
  if (argument.kind == ArgumentKind::help) return show_help(*reader.command, reader.usage_name);
  if (argument.kind == ArgumentKind::version) {
    return StyledEnding{version_line(), platform::Stream::standard_output, 0};
  }
  // Flags as well as options may be given only once. Defaults cannot trigger this, since finish
  // adds them after the last word.
  if (find_given(reader, argument)) {
    return ending_for(repeated_argument(argument, current_usage(reader)));
  }
  if (!takes_value) {
    reader.given.push_back({&argument, {}, std::nullopt});
    return std::nullopt;
  }
  if (attached) return take_value(reader, argument, *attached);
  reader.awaiting_value = &argument;
  return std::nullopt;
}

// The subcommand named earliest among `later` words that has a long name
// similar to `name`, with that name.
std::optional<std::pair<std::string_view, std::string>> subcommand_with_similar_long(
    const CommandSpec& command, std::string_view name, std::span<const std::string> later) {
  std::optional<std::pair<std::string_view, std::string>> best;
  std::size_t best_position = later.size();
  for (const CommandSpec& subcommand : command.subcommands) {
    std::vector<std::string> similar = similar_names(name, long_names(subcommand));
    if (similar.empty()) continue;
    // The search stops short of the best position so far, so a subcommand replaces the earlier
    // find only by standing further left. If the later words are "x stop run" and both commands
    // have a similar name, "run" sets position 2 and "stop" then takes over with position 1.
    for (std::size_t position = 0; position < best_position; ++position) {
      if (later[position] == subcommand.name) {
        best = {subcommand.name, similar.back()};
        best_position = position;
        break;
      }
    }
  }
  return best;
}

// Gives at most one tip, trying them in order: a similar name in this command, a similar name in a
// subcommand that follows on the line, then how to pass the word as a value if the command takes
// positionals. The word is reported without its "=value" part, so "--prot=80" appears as "--prot".
StyledEnding unknown_long(const Reader& reader, std::string_view name, std::span<const std::string> later) {
  const std::string word = "--" + std::string(name);
  std::vector<StyledText> tips;
  std::vector<std::string> similar = similar_names(name, long_names(*reader.command));
  if (!similar.empty()) {
    tips.push_back(similar_argument_tip(similar.back()));
  } else if (auto elsewhere = subcommand_with_similar_long(*reader.command, name, later)) {
    tips.push_back(subcommand_argument_tip(elsewhere->first, elsewhere->second));
  } else if (!positionals_of(*reader.command).empty()) {
    tips.push_back(dash_value_tip(word));
  }
  return ending_for(unexpected_argument(word, std::move(tips), current_usage(reader)));
}

Step read_long(Reader& reader, std::string_view word, std::span<const std::string> later) {
  std::string_view body = word.substr(2);
  // Only the first "=" separates: "--name=a=b" has the value "a=b". "--name=" attaches an empty
  // value, which differs from "--name", where the value is still to come. Without any "=", find
  // returns npos and substr keeps the whole body as the name.
  const std::size_t equals = body.find('=');
  std::string_view name = body.substr(0, equals);
  std::optional<std::string_view> attached;
  if (equals != std::string_view::npos) attached = body.substr(equals + 1);
  if (const ArgumentSpec* argument = find_long(*reader.command, name)) {
    return read_named(reader, *argument, attached);
  }
  return unknown_long(reader, name, later);
}

// Reads one word of short names, such as "-vp80": if v is a flag and p an option, v is recorded
// and p takes "80". The word must be valid UTF-8, which read_words has checked, since it is cut by
// whole characters.
Step read_short_group(Reader& reader, std::string_view word) {
  std::string_view rest = word.substr(1);
  while (!rest.empty()) {
    std::string_view character = rest.substr(0, text::first_character_length(rest));
    rest.remove_prefix(character.size());
    const ArgumentSpec* argument = find_short(*reader.command, text::code_points(character).front());
    if (argument == nullptr) {
      std::string flag = "-";
      flag += character;
      std::vector<StyledText> tips;
      if (!positionals_of(*reader.command).empty()) tips.push_back(dash_value_tip(flag));
      return ending_for(unexpected_argument(flag, std::move(tips), current_usage(reader)));
    }
    if (argument->kind == ArgumentKind::option) {
      // The rest of the word is the value; one leading "=" is dropped.
      std::optional<std::string_view> attached;
      // With an option p, "-p80" and "-p=80" both give "80", "-p==80" gives "=80", and "-p=" gives
      // an empty value. A bare "-p" attaches nothing and waits for the next word.
      if (!rest.empty()) attached = rest.front() == '=' ? rest.substr(1) : rest;
      return read_named(reader, *argument, attached);
    }
    if (Step ending = read_named(reader, *argument, std::nullopt)) return ending;
  }
  return std::nullopt;
}

// Handles a word that is neither an option nor the value of one, and every word after "--".
Step read_positional(Reader& reader, std::string_view word) {
  if (reader.awaiting_value) return ending_for(missing_value(*reader.awaiting_value));
  const CommandSpec& command = *reader.command;
  // A command with subcommands takes no positionals, so any word that gets here is a fault. An
  // exact subcommand name can arrive only after "--", where read_words no longer looks for one,
  // and has its own report.
  if (!command.subcommands.empty()) {
    if (reader.after_double_dash && find_subcommand(command, word)) {
      return ending_for(subcommand_after_double_dash(word, current_usage(reader)));
    }
    return ending_for(unrecognized_subcommand(word, command, current_usage(reader)));
  }
  const std::vector<const ArgumentSpec*> slots = positionals_of(command);
  if (reader.positional_index >= slots.size()) {
    return ending_for(unexpected_argument(word, {}, current_usage(reader)));
  }
  const ArgumentSpec& slot = *slots[reader.positional_index];
  // Further words for the same slot join its one GivenArgument, so given holds a single entry per
  // argument.
  if (GivenArgument* given = find_given(reader, slot)) {
    given->values.emplace_back(word);
  } else {
    reader.given.push_back({&slot, {std::string(word)}, std::nullopt});
  }
  // Only a slot of Count::one is used up by a word; any other keeps taking words to the end of the
  // line. With slots for one file and then several names, "a b c" gives the file "a" and the names
  // "b" and "c".
  if (slot.count == Count::one) ++reader.positional_index;
  return std::nullopt;
}

// `help` followed by command names: the page of the command they name.
StyledEnding read_help_command(const Reader& reader, std::span<const std::string> names) {
  // Target and usage name advance together, so a fault is reported against the command reached so
  // far. After "help", each word is taken as a command name, even one starting with a dash.
  const CommandSpec* target = reader.command;
  std::string usage_name = reader.usage_name;
  for (const std::string& name : names) {
    // read_words has checked the words only as far as `help` itself, so the names are checked
    // here.
    if (!text::is_valid_utf8(name)) return ending_for(invalid_utf8(usage_line(*target, usage_name)));
    const CommandSpec* subcommand = find_subcommand(*target, name);
    if (subcommand == nullptr) {
      return ending_for(unrecognized_subcommand(name, *target, usage_line(*target, usage_name)));
    }
    target = subcommand;
    usage_name += ' ';
    usage_name += subcommand->name;
  }
  return show_help(*target, usage_name);
}

Step finish(Reader& reader) {
  if (reader.awaiting_value) return ending_for(missing_value(*reader.awaiting_value));
  const CommandSpec& command = *reader.command;
  // Ending on a command with subcommands means that none was named. The user sees the usual help
  // page, but on standard error and with status 2, so a script can tell it from requested help.
  if (!command.subcommands.empty()) {
    StyledEnding page = show_help(command, reader.usage_name);
    page.stream = platform::Stream::standard_error;
    page.status = 2;
    return page;
  }
  std::vector<const ArgumentSpec*> missing;
  for (const ArgumentSpec* positional : positionals_of(command)) {
    if (positional->requirement == Requirement::required && !find_given(reader, *positional)) {
      missing.push_back(positional);
    }
  }
  // Missing positionals are gathered first and reported together, beside a usage line reduced
  // according to what was given.
  if (!missing.empty()) {
    std::vector<const ArgumentSpec*> shown;
    for (const GivenArgument& given : reader.given) shown.push_back(given.argument);
    return ending_for(
        missing_arguments(missing, reduced_usage_line(command, reader.usage_name, shown)));
  }
  // Defaults go in after the check above, so the usage line in that report reflects only what was
  // typed. They pass through take_value like typed values, so an unsigned default is converted
  // too.
  for (const ArgumentSpec& argument : command.arguments) {
    if (argument.default_value.empty() || find_given(reader, argument)) continue;
    if (Step ending = take_value(reader, argument, argument.default_value)) {
      return ending;
    }
  }
  return std::nullopt;
}

std::variant<ParsedCommand, StyledEnding> read_words(Reader& reader, std::span<const std::string> words) {
  for (std::size_t index = 0; index < words.size(); ++index) {
    const std::string& word = words[index];
    const std::span<const std::string> later = words.subspan(index + 1);
    // Validity comes first because the steps below cut the word into characters and quote it in
    // reports.
    if (!text::is_valid_utf8(word)) return ending_for(invalid_utf8(current_usage(reader)));
    Step ending;
    if (!reader.after_double_dash) {
      // Subcommand names are matched before anything else, even before an awaited value.
      if (const CommandSpec* subcommand = find_subcommand(*reader.command, word)) {
        if (subcommand->is_help) return read_help_command(reader, later);
        // The new usage name is built from the old one before the assignment replaces reader, so
        // "velto" becomes "velto logs". From here on, words are read against the subcommand's own
        // arguments.
        reader = Reader{subcommand, reader.usage_name + " " + std::string(subcommand->name)};
        continue;
      }
      if (word == "--") {
        // A second "--" skips this whole branch and is read as an ordinary positional.
        reader.after_double_dash = true;
        continue;
      }
      if (word.starts_with("--")) {
        ending = read_long(reader, word, later);
      } else if (word.size() > 1 && word.front() == '-') {
        ending = read_short_group(reader, word);
      } else if (const ArgumentSpec* option = reader.awaiting_value) {
        reader.awaiting_value = nullptr;
        ending = take_value(reader, *option, word);
      } else {
        ending = read_positional(reader, word);
      }
    } else {
      ending = read_positional(reader, word);
    }
    if (ending) return *ending;
  }
  if (Step ending = finish(reader)) return *ending;
  return ParsedCommand{reader.command, std::move(reader.given)};
}

}  // namespace

ParseOutcome parse_arguments(const CommandSpec& tree, const std::vector<std::string>& arguments,
                             ColourChoice colours, text::StreamForms typed) {
  std::span<const std::string> words(arguments);
  // The first element is the invocation path, not a word to read. The list may also be empty, and
  // subspan(1) of an empty span would be undefined.
  if (!words.empty()) words = words.subspan(1);
  Reader reader{&tree, usage_name_from(arguments)};
  std::variant<ParsedCommand, StyledEnding> result = read_words(reader, words);
  if (ParsedCommand* parsed = std::get_if<ParsedCommand>(&result)) return std::move(*parsed);
  const StyledEnding& ending = std::get<StyledEnding>(result);
  const bool to_output = ending.stream == platform::Stream::standard_output;
  const Colour colour = to_output ? colours.standard_output : colours.standard_error;
  const text::TextForm form = to_output ? typed.standard_output : typed.standard_error;
  return Ending{render(ending.text, colour, form), ending.stream, ending.status};
}

}  // namespace velto::cli
