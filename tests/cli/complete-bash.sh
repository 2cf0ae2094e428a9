# Calls diravizi-cli's bash completion the way bash does on Tab: the words
# split as readline splits them ("=" apart), the cursor at the end.
#   bash complete-bash.sh COMPLETION-FILE LINE
# Prints what it offers, a word a line; exits with 3 when bash-completion is
# not installed.
source /usr/share/bash-completion/bash_completion || exit 3
source "$1" || exit 3
COMP_LINE=$2
COMP_POINT=${#COMP_LINE}
read -ra COMP_WORDS <<< "${COMP_LINE//=/ = }"
[[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMPREPLY=()
_diravizi_cli diravizi-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
