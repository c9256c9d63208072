#include "command_levels.h"
#include "completions.h"

namespace velto::docs {

namespace {

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

std::string names(const std::vector<const cli::CommandSpec*>& commands) {
  std::vector<std::string> words;
  for (const cli::CommandSpec* command : commands) words.emplace_back(command->name);
  return joined(words);
}

}  // namespace

std::string bash_completion() {
  const std::vector<CommandLevel> levels = command_levels();
  std::string script =
      "# bash completion for velto, generated from its command table.\n"
      "_velto() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
      "  ((COMP_CWORD > 1)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
      "  local level=root i\n"
      "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      "    case \"$level ${COMP_WORDS[i]}\" in\n";
  script += steps(levels, [](const CommandLevel& level) {
    return "      \"" + level.parent_key + " " + std::string(level.command->name) + "\") level=" + level.key + " ;;\n";
  });
  script +=
      "    esac\n"
      "  done\n"
      "  local commands= options= values=\n"
      "  case $level in\n";
  for (const CommandLevel& level : levels) {
    script += "    " + level.key + ") commands=\"" + names(next_commands(level, levels)) + "\" options=\"" +
              joined(option_spellings(*level.command)) + "\" values=\"" +
              joined(value_option_spellings(*level.command)) + "\" ;;\n";
  }
  script +=
      "  esac\n"
      "  local value_option\n"
      "  for value_option in $values; do\n"
      "    if [[ $prev == \"$value_option\" ]]; then\n"
      "      COMPREPLY=()\n"
      "      return\n"
      "    fi\n"
      "  done\n"
      "  if [[ $cur == -* ]]; then\n"
      "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
      "  else\n"
      "    COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
      "  fi\n"
      "}\n"
      "complete -F _velto velto\n";
  return script;
}

}  // namespace velto::docs
