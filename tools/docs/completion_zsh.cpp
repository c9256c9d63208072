#include <algorithm>

#include "cli/usage.h"
#include "command_levels.h"
#include "completions.h"
#include "shell_quote.h"

namespace velto::docs {

namespace {

struct Candidate {
  std::string word;
  std::string_view description;
};

// "word -- description" lines, the descriptions in one column.
std::string shown(const std::vector<Candidate>& candidates) {
  std::size_t width = 0;
  for (const Candidate& c : candidates) width = std::max(width, c.word.size());
  std::string text;
  for (const Candidate& c : candidates) {
    std::string line = c.word;
    if (!c.description.empty()) line += std::string(width - c.word.size(), ' ') + "  -- " + std::string(c.description);
    text += " " + posix_quoted(line);
  }
  return text;
}

std::string words(const std::vector<Candidate>& candidates) {
  std::string text;
  for (const Candidate& c : candidates) text += " " + posix_quoted(c.word);
  return text;
}

std::vector<Candidate> command_candidates(const CommandLevel& level, const std::vector<CommandLevel>& levels) {
  std::vector<Candidate> result;
  for (const cli::CommandSpec* command : next_commands(level, levels)) {
    result.push_back({std::string(command->name), command->description});
  }
  return result;
}

std::vector<Candidate> option_candidates(const cli::CommandSpec& command) {
  std::vector<Candidate> result;
  for (const cli::ArgumentSpec& argument : command.arguments) {
    if (!cli::is_named(argument)) continue;
    for (std::string& spelling : spellings(argument)) result.push_back({std::move(spelling), argument.help});
  }
  return result;
}

}  // namespace

std::string zsh_completion() {
  const std::vector<CommandLevel> levels = command_levels();
  std::string script =
      "#compdef velto\n"
      "# zsh completion for velto, generated from its command table.\n"
      "_velto() {\n"
      "  local level=root i\n"
      "  for ((i = 2; i < CURRENT; i++)); do\n"
      "    case \"$level ${words[i]}\" in\n";
  script += steps(levels, [](const CommandLevel& level) {
    return "      (\"" + level.parent_key + " " + std::string(level.command->name) + "\") level=" + level.key + " ;;\n";
  });
  script +=
      "    esac\n"
      "  done\n"
      "  local -a cmds cmd_lines opts opt_lines vals\n"
      "  case $level in\n";
  for (const CommandLevel& level : levels) {
    std::vector<Candidate> commands = command_candidates(level, levels);
    std::vector<Candidate> options = option_candidates(*level.command);
    std::string values;
    for (const std::string& spelling : value_option_spellings(*level.command)) values += " " + spelling;
    script += "    (" + level.key + ")\n";
    script += "      cmds=(" + words(commands) + " )\n";
    script += "      cmd_lines=(" + shown(commands) + " )\n";
    script += "      opts=(" + words(options) + " )\n";
    script += "      opt_lines=(" + shown(options) + " )\n";
    script += "      vals=(" + values + " ) ;;\n";
  }
  script +=
      "  esac\n"
      "  (( ${vals[(Ie)${words[CURRENT - 1]}]} )) && return 1\n"
      "  if [[ $PREFIX == -* ]]; then\n"
      "    compadd -l -d opt_lines -a opts\n"
      "  else\n"
      "    compadd -l -d cmd_lines -a cmds\n"
      "  fi\n"
      "}\n"
      "_velto \"$@\"\n";
  return script;
}

}  // namespace velto::docs
