/*
 * Writes the bash completion script as one string, fixed shell text with two generated tables set
 * into it. The first table, in _velto_level, loads what a level offers; the second, inside the
 * loop of _velto, maps a level and a word to the next level. Both come from the same
 * completion_levels() list, so every key the second can assign has an arm in the first. At
 * completion time the script replays the words before the cursor through these tables and then
 * offers names or options.
 */
#include "command_levels.h"
#include "completions.h"

namespace velto::docs {

namespace {

std::string joined(const std::vector<std::string>& words, const char* between = " ") {
  std::string text;
  // The separator goes in only once there is text before it: "-l" and "--lines" with "|" give
  // "-l|--lines".
  for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
  return text;
}

std::string names(const std::vector<const cli::CommandSpec*>& commands) {
  std::vector<std::string> words;
  for (const cli::CommandSpec* command : commands) words.emplace_back(command->name);
  return joined(words);
}

// "-l|--lines -f|--follow": one entry per argument, its spellings joined.
std::string option_entries(const cli::CommandSpec& command) {
  std::vector<std::string> entries;
  for (const cli::ArgumentSpec* argument : named_arguments(command)) entries.push_back(joined(spellings(*argument), "|"));
  return joined(entries);
}

}  // namespace

std::string bash_completion() {
  const std::vector<CompletionLevel> levels = completion_levels();
  std::string script =
      "# bash completion for velto, generated from its command table.\n"
      "\n"
      "# What may follow at a level: command names, options (the spellings of\n"
      "# one joined by \"|\") and the options that take a value.\n"
      "_velto_level() {\n"
      "  case $1 in\n";
  for (const CompletionLevel& level : levels) {
    // The lists land between double quotes without escaping, so names and spellings must not hold
    // characters that bash expands there. Spaces separate entries and "|" separates the spellings
    // within one, so neither may occur inside a spelling.
    script += "    " + level.key + ") commands=\"" + names(level.next_commands) + "\" options=\"" +
              option_entries(*level.command) + "\" values=\"" + joined(value_option_spellings(*level.command)) +
              "\" ;;\n";
  }
  // The loop starts at 1 to pass over the program name and stops before the word being completed.
  // `given` starts as a single space and each spelling is added with a space after it, so a search
  // for " --line " cannot match "--lines".
  script +=
      "  esac\n"
      "}\n"
      "\n"
      "_velto() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]}\n"
      "  local level=root commands options values given=' ' value_due= dashes= i j word letter\n"
      "  _velto_level root\n"
      "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      "    word=${COMP_WORDS[i]}\n"
      "    if [[ -n $value_due ]]; then\n"
      "      value_due=\n"
      "      continue\n"
      "    fi\n"
      "    [[ -n $dashes ]] && continue\n"
      "    local next=\n"
      "    case \"$level $word\" in\n";
  script += steps(levels, [](const CompletionLevel& level) {
    // For `velto env set` this writes "env set") next=env_set. The quotes keep the space and any
    // pattern characters literal.
    return "      \"" + level.parent_key + " " + level.word + "\") next=" + level.key + " ;;\n";
  });
  // Moving to a new level empties `given`, since options belong to the level they follow. The
  // order of the word patterns matters, because "--lines" would also match -?*. If -l takes a
  // value, "-fl" reaches it at j = 2, the last letter, so the next word is its value; in "-l5" it
  // is met at j = 1 and the rest of the word is the value. When offering options, `continue 2`
  // drops a whole entry as soon as one of its spellings was given.
  script +=
      "    esac\n"
      "    if [[ -n $next ]]; then\n"
      "      level=$next given=' '\n"
      "      _velto_level \"$level\"\n"
      "      continue\n"
      "    fi\n"
      "    case $word in\n"
      "      --) dashes=1 ;;\n"
      "      --*=*) given+=\"${word%%=*} \" ;;\n"
      "      --*)\n"
      "        given+=\"$word \"\n"
      "        [[ \" $values \" == *\" $word \"* ]] && value_due=1 ;;\n"
      "      -?*)\n"
      "        # A group of short names; one that takes a value takes the rest.\n"
      "        for ((j = 1; j < ${#word}; j++)); do\n"
      "          letter=-${word:j:1}\n"
      "          given+=\"$letter \"\n"
      "          if [[ \" $values \" == *\" $letter \"* ]]; then\n"
      "            ((j == ${#word} - 1)) && value_due=1\n"
      "            break\n"
      "          fi\n"
      "        done ;;\n"
      "    esac\n"
      "  done\n"
      "  COMPREPLY=()\n"
      "  # A value, or a word after \"--\": nothing to offer.\n"
      "  [[ -n $value_due || -n $dashes ]] && return\n"
      "  if [[ $cur == -* ]]; then\n"
      "    local entry spelling offered=\n"
      "    for entry in $options; do\n"
      "      for spelling in ${entry//|/ }; do\n"
      "        [[ $given == *\" $spelling \"* ]] && continue 2\n"
      "      done\n"
      "      offered+=\" ${entry//|/ }\"\n"
      "    done\n"
      "    COMPREPLY=($(compgen -W \"$offered\" -- \"$cur\"))\n"
      "  else\n"
      "    COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
      "  fi\n"
      "}\n"
      "complete -F _velto velto\n";
  return script;
}

}  // namespace velto::docs
