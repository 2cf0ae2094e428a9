# Calls diravizi-cli's zsh completion: zsh completes only in its line
# editor, so an interactive zsh on a pseudo-terminal types the line and Tab,
# with compadd wrapped to print what is offered between markers the typed
# line cannot contain.
#   zsh -f complete-zsh.zsh FOLDER-OF-_diravizi-cli LINE
# Prints what it offers, a word a line; exits with 3 without zpty.
zmodload zsh/zpty || exit 3
zpty z zsh -f -i
zpty -w z 'PROMPT=""; fpath=('"$1"' $fpath); autoload -Uz compinit; compinit -u -D'
# compadd -O, -A and -D only ask what would match; those pass untouched.
zpty -w z 'compadd () { local a; for a in "$@"; do [[ $a == -- ]] && break; if [[ $a == -[^-]#[OAD]* ]]; then builtin compadd "$@"; return; fi; done; local -a found; builtin compadd -A found "$@"; local f; for f in $found; do print -r -- "<"H"IT>$f"; done; builtin compadd "$@" }'
zpty -w z 'done-marker () { print -r -- "<"E"ND>" }; zle -N done-marker; bindkey "^X" done-marker; bindkey "^I" complete-word'
zpty -n -w z "$2"$'\t\x18'
local line out
while zpty -r z line; do
  out+=$line
  [[ $line == *'<END>'* ]] && break
done
zpty -d z
print -r -- "$out" | tr -d '\r' | grep -ao '<HIT>[^<]*' | sed 's/^<HIT>//'
