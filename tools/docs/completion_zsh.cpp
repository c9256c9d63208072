/*
 * Writes the zsh completion script, with _velto_level filling a set of arrays for a level and
 * _velto walking the typed words to find which level applies. Names and the lines shown for them
 * sit in separate arrays matched by position, so the loop below fills each pair in step. The local
 * helpers quote and join the array elements, and steps() supplies the moves between levels. After
 * the walk the script offers the level's options if the current word starts with a dash, and its
 * command names otherwise.
 */
#include <algorithm>

#include "cli/usage.h"
#include "command_levels.h"
#include "completions.h"
#include "shell_quote.h"

namespace velto::docs {

namespace {

struct Candidate {
  std::string label;  // what the list shows before the description
  // A view, so the text it points to has to outlive the candidate; the label is owned because it
  // may be joined on the spot.
  std::string_view description;
};

// "label -- description" lines, the descriptions in one column.
std::string shown(const std::vector<Candidate>& candidates) {
  // The width is counted in bytes, so the column lines up for labels of one-byte characters.
  std::size_t width = 0;
  for (const Candidate& c : candidates) width = std::max(width, c.label.size());
  std::string text;
  for (const Candidate& c : candidates) {
    std::string line = c.label;
    // With the labels "env" and "logs" the width is 4, so "env" gets one space of padding before "
    // -- ". Without a description the label stands alone but still makes an element, which keeps
    // the lines in step with the names.
    if (!c.description.empty()) line += std::string(width - c.label.size(), ' ') + "  -- " + std::string(c.description);
    text += " " + posix_quoted(line);
  }
  return text;
}

std::string words(const std::vector<std::string>& list) {
  std::string text;
  // Each word is quoted on its own and becomes one array element, even if it holds spaces; an
  // empty list gives an empty array.
  for (const std::string& word : list) text += " " + posix_quoted(word);
  return text;
}

std::string joined(const std::vector<std::string>& list, const char* between) {
  std::string text;
  for (const std::string& word : list) text += (text.empty() ? "" : between) + word;
  return text;
}

}  // namespace

std::string zsh_completion() {
  const std::vector<CompletionLevel> levels = completion_levels();
  std::string script =
      "#compdef velto\n"
      "# zsh completion for velto, generated from its command table.\n"
      "\n"
      "# What may follow at a level: command names with their list lines, each\n"
      "# option's spellings (one entry, listed once) with its line, and the\n"
      "# options that take a value.\n"
      "_velto_level() {\n"
      "  case $1 in\n";
  for (const CompletionLevel& level : levels) {
    std::vector<std::string> command_names;
    std::vector<Candidate> commands;
    for (const cli::CommandSpec* command : level.next_commands) {
      command_names.emplace_back(command->name);
      commands.push_back({std::string(command->name), command->description});
    }
    std::vector<std::string> entries;
    std::vector<Candidate> options;
    for (const cli::ArgumentSpec* argument : named_arguments(*level.command)) {
      // Joined by spaces because the script splits an entry back into its spellings with ${=...};
      // the line for display below has commas instead.
      entries.push_back(joined(spellings(*argument), " "));
      options.push_back({joined(spellings(*argument), ", "), argument->help});
    }
    // Every level sets all five arrays, including empty ones, so nothing from the previous level
    // remains after a move.
    script += "    (" + level.key + ")\n";
    script += "      cmds=(" + words(command_names) + " )\n";
    script += "      cmd_lines=(" + shown(commands) + " )\n";
    script += "      entries=(" + words(entries) + " )\n";
    script += "      entry_lines=(" + shown(options) + " )\n";
    script += "      vals=(" + words(value_option_spellings(*level.command)) + " ) ;;\n";
  }
  // zsh counts from 1 and $words[1] is the program name, so the walk starts at 2 and ends before
  // CURRENT, the word being completed.
  script +=
      "  esac\n"
      "}\n"
      "\n"
      "_velto() {\n"
      "  local level=root next word letter value_due= dashes= i j k\n"
      "  local -a cmds cmd_lines entries entry_lines vals given spelled both row\n"
      "  _velto_level root\n"
      "  for ((i = 2; i < CURRENT; i++)); do\n"
      "    word=$words[i]\n"
      "    if [[ -n $value_due ]]; then\n"
      "      value_due=\n"
      "      continue\n"
      "    fi\n"
      "    [[ -n $dashes ]] && continue\n"
      "    next=\n"
      "    case \"$level $word\" in\n";
  script += steps(levels, [](const CompletionLevel& level) {
    // Only the inner string is quoted; the parentheses belong to the case pattern, as in ("env
    // set") next=env_set.
    return "      (\"" + level.parent_key + " " + level.word + "\") next=" + level.key + " ;;\n";
  });
  // (Ie) yields the position of an exact match, or 0 when there is none, which makes the
  // arithmetic test false. In "-fl" the letters are at j = 2 and j = 3; if -l takes a value, it is
  // last at 3 and the next word is its value, whereas in "-l5" it is met at 2 and the rest is.
  // ${spelled:*given} keeps the spellings already given, and one is enough to skip the entry.
  // compadd's -d takes an array's name, hence the one-element `row`. The last line runs _velto at
  // once, as autoloading executes the file's body on the first completion.
  script +=
      "    esac\n"
      "    if [[ -n $next ]]; then\n"
      "      level=$next given=()\n"
      "      _velto_level $level\n"
      "      continue\n"
      "    fi\n"
      "    case $word in\n"
      "      (--) dashes=1 ;;\n"
      "      (--*=*) given+=(${word%%=*}) ;;\n"
      "      (--*)\n"
      "        given+=($word)\n"
      "        (( ${vals[(Ie)$word]} )) && value_due=1 ;;\n"
      "      (-?*)\n"
      "        # A group of short names; one that takes a value takes the rest.\n"
      "        for ((j = 2; j <= $#word; j++)); do\n"
      "          letter=-$word[j]\n"
      "          given+=($letter)\n"
      "          if (( ${vals[(Ie)$letter]} )); then\n"
      "            (( j == $#word )) && value_due=1\n"
      "            break\n"
      "          fi\n"
      "        done ;;\n"
      "    esac\n"
      "  done\n"
      "  # A value, or a word after \"--\": nothing to offer.\n"
      "  [[ -n $value_due || -n $dashes ]] && return 1\n"
      "  if [[ $PREFIX == -* ]]; then\n"
      "    for ((k = 1; k <= $#entries; k++)); do\n"
      "      spelled=(${=entries[k]})\n"
      "      both=(${spelled:*given})\n"
      "      (( $#both )) && continue\n"
      "      # The entry is listed under its last spelling; the others complete\n"
      "      # without a line of their own.\n"
      "      row=(\"$entry_lines[k]\")\n"
      "      compadd -l -d row -- $spelled[-1]\n"
      "      (( $#spelled > 1 )) && compadd -n -- $spelled[1,-2]\n"
      "    done\n"
      "  else\n"
      "    compadd -l -d cmd_lines -a cmds\n"
      "  fi\n"
      "}\n"
      "_velto \"$@\"\n";
  return script;
}

}  // namespace velto::docs
