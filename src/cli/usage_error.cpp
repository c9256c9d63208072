/*
 * Builds the reports for command lines that can't be accepted. One function per kind of mistake
 * fills a UsageError with message, tips and perhaps a usage line, and usage_error_report lays
 * these out as one styled text. Nothing is printed or thrown here; the caller picks the usage line
 * and does the writing.
 */
#include "cli/usage_error.h"

#include "cli/similarity.h"
#include "cli/usage.h"

namespace velto::cli {

namespace {

// The quote marks are added without a role, so only the text between them is styled.
StyledText quoted(std::string_view text, Role role) {
  return StyledText().add("'").add(text, role).add("'");
}

// A word as the user typed it.
StyledText quoted_typed(std::string_view text, Role role) {
  return StyledText().add("'").add_typed(text, role).add("'");
}

// Expects at least one name, which unrecognized_subcommand ensures by calling it only for a
// non-empty list. Two names read "some similar subcommands exist: 'logs', 'login'".
StyledText similar_subcommands_tip(const std::vector<std::string>& names) {
  StyledText tip;
  tip.add(names.size() == 1 ? "a similar subcommand exists: " : "some similar subcommands exist: ");
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) tip.add(", ");
    tip.add(quoted(names[i], Role::valid));
  }
  return tip;
}

}  // namespace

// Each block brings its own leading blank line, so leaving out the tips or the usage leaves no
// gap. With neither, the error line is followed by one blank line and the --help hint.
StyledText usage_error_report(const UsageError& error) {
  StyledText report;
  report.add("error:", Role::error).add(" ").add(error.message).add("\n");
  if (!error.tips.empty()) {
    report.add("\n");
    for (const StyledText& tip : error.tips) {
      report.add("  ").add("tip:", Role::valid).add(" ").add(tip).add("\n");
    }
  }
  if (error.usage) report.add("\n").add("Usage:", Role::heading).add(" ").add(*error.usage).add("\n");
  report.add("\nFor more information, try ").add(quoted("--help", Role::literal)).add(".\n");
  return report;
}

UsageError unrecognized_subcommand(std::string_view word, const CommandSpec& level,
                                   StyledText usage) {
  UsageError error{StyledText().add("unrecognized subcommand ").add(quoted_typed(word, Role::invalid)),
                   {}, std::move(usage)};
  // Only the subcommands directly under `level` are compared, so a name nested deeper in a group
  // is not suggested.
  std::vector<std::string_view> names;
  for (const CommandSpec& subcommand : level.subcommands) names.push_back(subcommand.name);
  std::vector<std::string> similar = similar_names(word, names);
  if (!similar.empty()) error.tips.push_back(similar_subcommands_tip(similar));
  return error;
}

UsageError unexpected_argument(std::string_view word, std::vector<StyledText> tips,
                               StyledText usage) {
  return {StyledText().add("unexpected argument ").add(quoted_typed(word, Role::invalid)).add(" found"),
          std::move(tips), std::move(usage)};
}

// The same word appears in both roles: invalid in the message, because after "--" it was not taken
// as a subcommand, and valid in the tip, because it names one.
UsageError subcommand_after_double_dash(std::string_view word, StyledText usage) {
  StyledText tip;
  tip.add("subcommand ").add(quoted(word, Role::valid)).add(" exists; to use it, remove the ");
  tip.add(quoted("--", Role::invalid)).add(" before it");
  return unexpected_argument(word, {std::move(tip)}, std::move(usage));
}

// Lists the arguments in the order of `missing`, each on its own line indented by two spaces. The
// usage line should come from reduced_usage_line, so that it shows what was given next to what is
// required.
UsageError missing_arguments(const std::vector<const ArgumentSpec*>& missing,
                             StyledText reduced_usage) {
  StyledText message;
  message.add("the following required arguments were not provided:");
  for (const ArgumentSpec* argument : missing) {
    message.add("\n  ").add(argument_display(*argument), Role::valid);
  }
  return {std::move(message), {}, std::move(reduced_usage)};
}

// Carries no usage line, so the report goes from the message straight to the --help hint;
// invalid_value does the same.
UsageError missing_value(const ArgumentSpec& argument) {
  StyledText message;
  message.add("a value is required for ").add(quoted(argument_display(argument), Role::literal));
  message.add(" but none was supplied");
  return {std::move(message), {}, std::nullopt};
}

UsageError invalid_value(const ArgumentSpec& argument, std::string_view word,
                         std::string_view reason) {
  StyledText message;
  message.add("invalid value ").add(quoted_typed(word, Role::invalid)).add(" for ");
  message.add(quoted(argument_display(argument), Role::literal)).add(": ").add(reason);
  return {std::move(message), {}, std::nullopt};
}

// For a value given to an argument that takes no more of them. Unlike invalid_value it says
// nothing about the value's form, and it carries a usage line.
UsageError unexpected_value(const ArgumentSpec& argument, std::string_view value,
                            StyledText usage) {
  StyledText message;
  message.add("unexpected value ").add(quoted_typed(value, Role::invalid)).add(" for ");
  message.add(quoted(argument_display(argument), Role::literal));
  message.add(" found; no more were expected");
  return {std::move(message), {}, std::move(usage)};
}

UsageError repeated_argument(const ArgumentSpec& argument, StyledText usage) {
  StyledText message;
  message.add("the argument ").add(quoted(argument_display(argument), Role::invalid));
  message.add(" cannot be used multiple times");
  return {std::move(message), {}, std::move(usage)};
}

UsageError invalid_utf8(StyledText usage) {
  return {StyledText().add("invalid UTF-8 was detected in one or more arguments"), {},
          std::move(usage)};
}

StyledText similar_argument_tip(std::string_view long_name) {
  return StyledText().add("a similar argument exists: ").add(
      quoted("--" + std::string(long_name), Role::valid));
}

// Subcommand "logs" with long name "follow" gives "'logs --follow' exists"; the long name is
// passed without its dashes.
StyledText subcommand_argument_tip(std::string_view subcommand, std::string_view long_name) {
  std::string suggestion = std::string(subcommand) + " --" + std::string(long_name);
  return StyledText().add(quoted(suggestion, Role::valid)).add(" exists");
}

// For the word "-x" the tip reads "to pass '-x' as a value, use '-- -x'". The suggestion repeats
// the typed word, so it goes through quoted_typed as well.
StyledText dash_value_tip(std::string_view word) {
  StyledText tip;
  tip.add("to pass ").add(quoted_typed(word, Role::invalid)).add(" as a value, use ");
  tip.add(quoted_typed("-- " + std::string(word), Role::valid));
  return tip;
}

}  // namespace velto::cli
