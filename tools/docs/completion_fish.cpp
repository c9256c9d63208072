/*
 * Writes the fish completion script: helper functions that work out where the command line stands,
 * followed by one `complete` line per command name and per named argument. __velto_state replays
 * the words before the cursor and prints the level and the spellings given there, using
 * __velto_values to know which options swallow the next word. The conditions __velto_at and
 * __velto_offers call it again for each line that fish evaluates, so nothing is kept between
 * completions. The level keys tie the generated cases to the conditions and come from one
 * completion_levels() list.
 */
#include "cli/usage.h"
#include "command_levels.h"
#include "completions.h"
#include "shell_quote.h"

namespace velto::docs {

std::string fish_completion() {
  const std::vector<CompletionLevel> levels = completion_levels();
  std::string script =
      "# fish completion for velto, generated from its command table.\n"
      "\n"
      "# The options that take a value at a level.\n"
      "function __velto_values\n"
      "    switch $argv[1]\n";
  for (const CompletionLevel& level : levels) {
    std::vector<std::string> values = value_option_spellings(*level.command);
    // A level without such options gets no case; the switch then matches nothing and the function
    // prints an empty list.
    if (values.empty()) continue;
    // Printed one to a line, because fish splits a command's output into list items at line
    // breaks.
    script += "        case " + level.key + "\n            printf '%s\\n'";
    for (const std::string& value : values) script += " " + fish_quoted(value);
    script += "\n";
  }
  // `commandline -opc` gives the words before the cursor without the one being typed, and the
  // first of them, the program name, is removed. After an option that wants a value, value_due
  // makes the loop pass over one word, so a value that equals a command name does not change the
  // level.
  script +=
      "    end\n"
      "end\n"
      "\n"
      "# Where the words before the cursor lead, on the first line, then each\n"
      "# option spelling given there.\n"
      "function __velto_state\n"
      "    set -l level root\n"
      "    set -l given\n"
      "    set -l value_due 0\n"
      "    set -l words (commandline -opc)\n"
      "    set -e words[1]\n"
      "    for word in $words\n"
      "        if test $value_due = 1\n"
      "            set value_due 0\n"
      "            continue\n"
      "        end\n"
      "        test \"$word\" = --; and break\n"
      "        set -l next\n"
      "        switch \"$level $word\"\n";
  script += steps(levels, [](const CompletionLevel& level) {
    // Level and word are quoted as one string: 'env set' leads to env_set.
    return "            case " + fish_quoted(level.parent_key + " " + level.word) + "\n                set next " +
           level.key + "\n";
  });
  // The first matching case wins, so '--*=*' has to come before '--*', and both before '-?*'. In
  // "-fl" the letters are f and l; if -l takes a value it is met at k = 2, the last, and the next
  // word is its value, while in "-l5" the rest of the word is. __velto_state prints the level
  // first, so the conditions read it from $state[1] and the given spellings from $state[2..-1].
  // The closing `complete -c velto -f` turns file names off.
  script +=
      "        end\n"
      "        if test -n \"$next\"\n"
      "            set level $next\n"
      "            set given\n"
      "            continue\n"
      "        end\n"
      "        set -l values (__velto_values $level)\n"
      "        switch $word\n"
      "            case '--*=*'\n"
      "                set -a given (string split -m 1 = -- $word)[1]\n"
      "            case '--*'\n"
      "                set -a given $word\n"
      "                contains -- $word $values; and set value_due 1\n"
      "            case '-?*'\n"
      "                # A group of short names; one that takes a value takes the rest.\n"
      "                set -l letters (string split '' -- (string sub -s 2 -- $word))\n"
      "                for k in (seq (count $letters))\n"
      "                    set -a given -$letters[$k]\n"
      "                    if contains -- -$letters[$k] $values\n"
      "                        test $k = (count $letters); and set value_due 1\n"
      "                        break\n"
      "                    end\n"
      "                end\n"
      "        end\n"
      "    end\n"
      "    echo $level\n"
      "    printf '%s\\n' $given\n"
      "end\n"
      "\n"
      "# True at level $argv[1].\n"
      "function __velto_at\n"
      "    set -l state (__velto_state)\n"
      "    test \"$state[1]\" = $argv[1]\n"
      "end\n"
      "\n"
      "# True at level $argv[1] when none of the spellings after it was given.\n"
      "function __velto_offers\n"
      "    set -l state (__velto_state)\n"
      "    test \"$state[1]\" = $argv[1]; or return 1\n"
      "    for spelling in $argv[2..-1]\n"
      "        contains -- $spelling $state[2..-1]; and return 1\n"
      "    end\n"
      "    return 0\n"
      "end\n"
      "\n"
      "complete -c velto -f\n";
  for (const CompletionLevel& level : levels) {
    for (const cli::CommandSpec* command : level.next_commands) {
      // The condition is quoted whole because -n takes a single argument, which fish runs at
      // completion time.
      script += "complete -c velto -n " + fish_quoted("__velto_at " + level.key) + " -a " +
                std::string(command->name) + " -d " + fish_quoted(command->description) + "\n";
    }
    for (const cli::ArgumentSpec* argument : named_arguments(*level.command)) {
      // For "-l" and "--lines" at level logs the condition becomes "__velto_offers logs -l
      // --lines", so giving either one withdraws both.
      std::string condition = "__velto_offers " + level.key;
      std::string names;
      for (const std::string& spelling : spellings(*argument)) {
        condition += " " + spelling;
        // fish wants the names without dashes: "--lines" becomes " -l lines" and "-l" becomes " -s
        // l". The test is for two dashes because a short spelling starts with one as well.
        names += spelling.starts_with("--") ? " -l " + spelling.substr(2) : " -s " + spelling.substr(1);
      }
      // One line per argument: fish lists its spellings as one entry.
      std::string line = "complete -c velto -n " + fish_quoted(condition) + names;
      // -x says that the option needs a value and that file names are not offered for it.
      if (takes_value(*argument)) line += " -x";
      if (!argument->help.empty()) line += " -d " + fish_quoted(argument->help);
      script += line + "\n";
    }
  }
  return script;
}

}  // namespace velto::docs
