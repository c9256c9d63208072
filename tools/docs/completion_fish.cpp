#include "cli/usage.h"
#include "command_levels.h"
#include "completions.h"
#include "shell_quote.h"

namespace velto::docs {

std::string fish_completion() {
  const std::vector<CommandLevel> levels = command_levels();
  std::string script =
      "# fish completion for velto, generated from its command table.\n"
      "function __velto_level\n"
      "    set -l level root\n"
      "    set -l words (commandline -opc)\n"
      "    set -e words[1]\n"
      "    for word in $words\n"
      "        switch \"$level $word\"\n";
  script += steps(levels, [](const CommandLevel& level) {
    return "            case " + fish_quoted(level.parent_key + " " + std::string(level.command->name)) +
           "\n                set level " + level.key + "\n";
  });
  script +=
      "        end\n"
      "    end\n"
      "    echo $level\n"
      "end\n"
      "\n"
      "complete -c velto -f\n";
  for (const CommandLevel& level : levels) {
    std::string condition = " -n " + fish_quoted("test (__velto_level) = " + level.key);
    for (const cli::CommandSpec* command : next_commands(level, levels)) {
      script += "complete -c velto" + condition + " -a " + std::string(command->name) + " -d " +
                fish_quoted(command->description) + "\n";
    }
    for (const cli::ArgumentSpec& argument : level.command->arguments) {
      if (!cli::is_named(argument)) continue;
      std::string line = "complete -c velto" + condition;
      for (const std::string& spelling : spellings(argument)) {
        line += spelling.starts_with("--") ? " -l " + spelling.substr(2) : " -s " + spelling.substr(1);
      }
      if (takes_value(argument)) line += " -x";
      if (!argument.help.empty()) line += " -d " + fish_quoted(argument.help);
      script += line + "\n";
    }
  }
  return script;
}

}  // namespace velto::docs
