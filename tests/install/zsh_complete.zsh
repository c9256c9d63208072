# For each command line given, prints what zsh's completion system offers
# when TAB is pressed at its end, one match per line, then a line "--"; a
# match that the list shows on a line of its own is also printed as
# "ROW:match" (another spelling of an option is offered, not listed).
# An interactive zsh in a pseudo-terminal, with compinit and the completion
# folder on its fpath, has its compadd report the matches.
#   zsh -f zsh_complete.zsh COMPLETION_FOLDER 'velto st' 'velto env ' ...
zmodload zsh/zpty || exit 3
folder=$1
shift
setup=$(mktemp) || exit 3
trap 'rm -f -- $setup' EXIT
cat > $setup <<SETUP
PROMPT='' RPROMPT=''
fpath=(${(q)folder} \$fpath)
autoload -Uz compinit && compinit -u -D
bindkey '^I' complete-word
compadd() {
  if (( \${@[(I)-[OAD]]} )); then builtin compadd "\$@"; return; fi
  local -a found
  builtin compadd -O found "\$@"
  (( \$#found )) && print -rl -- \${^found/#/MATCH:} >/dev/tty
  (( \$#found && ! \${@[(I)-n]} )) && print -rl -- \${^found/#/MATCH:ROW:} >/dev/tty
}
# zsh empties comppostfuncs after each completion.
after_completion() { print -r -- COMPLETION-DONE >/dev/tty; comppostfuncs=(after_completion) }
comppostfuncs=(after_completion)
print -r -- SETUP-''DONE
SETUP

zpty shell zsh -f -i || exit 3
zpty -w shell "source ${(q)setup}"
zpty -r shell output '*SETUP-DONE*' || exit 3
for typed in "$@"; do
  # Ctrl-U clears what the last completion left on the line.
  zpty -w -n shell $'\C-u'"$typed"$'\t'
  # Everything up to the end of this completion; its lines may come in pieces.
  zpty -r shell output '*COMPLETION-DONE*' || exit 3
  for line in "${(@f)${output//$'\r'/}}"; do
    [[ $line == *MATCH:* ]] && print -r -- ${line##*MATCH:}
  done
  print -r -- --
done
zpty -d shell
