# Completes each line given in an interactive zsh on a pseudo-terminal, as a user pressing Tab
# would, and prints the words of the line as completion left it, one line each.
#   zsh -f zsh-complete.zsh FOLDER-OF-_quorva LINE...
zmodload zsh/zpty
setopt extendedglob
typeset fpath_dir=$1 line out
shift
zpty -b z 'TERM=dumb PS1="> " zsh -f -i'
zpty -w z "fpath=(${(q)fpath_dir} \$fpath); autoload -U compinit; compinit -u -D; unsetopt beep; bindkey '^I' complete-word; print READY"
zpty -r z out $'*\nREADY*'
integer n=0
for line in "$@"; do
    ((n++))
    # Tab, then the completed line turned into a command that prints its words after a mark.
    zpty -w -n z "$line"$'\t'
    zpty -w -n z $'\C-a'"print -r -- DONE$n "
    zpty -w z $'\C-e'
    zpty -r z out "*"$'\n'"DONE$n *"$'\n'
    out=${out##*$'\n'DONE$n }
    print -r -- ${${out//$'\r'/}%%[[:space:]]#}
done
zpty -d z
