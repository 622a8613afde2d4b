# Fish completion for quorva: the long options, the controls that --option sets and the values
# each offers, theme names (and theme files) for --theme, files for --output, folders for --dir
# and for plain arguments. Options, controls and values come from the program being completed
# (quorva --list-options, --list-controls, --list-themes), which writes nothing.

# One of the program's lists, one entry a line, from the program being completed.
function __quorva_list
    set -l program (commandline -opc)[1]
    command $program $argv 2>/dev/null
end

# The control that a long option spells (--sort: cboSortOrder).
function __quorva_control_of -a option
    for line in (__quorva_list --list-options)
        set -l fields (string split \t -- $line)
        if test "$fields[1]" = "$option="; and set -q fields[2]
            echo $fields[2]
        end
    end
end

# Whether option takes its value from the next word.
function __quorva_takes_value -a option
    contains -- $option -t -o -d --theme --output --dir --option; and return 0
    string match -q -- '--*' $option; or return 1
    contains -- "$option=" (__quorva_list --list-options | string split -f1 \t)
end

# The values of option, value being what is typed of it, each after prefix.
function __quorva_values -a option value prefix
    switch $option
        case -t --theme
            __quorva_list --list-themes | string replace -r -- '^' $prefix
            # A path names a theme file.
            string match -q -- '*/*' $value; and __fish_complete_path $value | string replace -r -- '^' $prefix
        case -o --output
            __fish_complete_path $value | string replace -r -- '^' $prefix
        case -d --dir
            __fish_complete_directories $value | string replace -r -- '^' $prefix
        case --option
            if string match -q -- '*=*' $value
                # The values of the control; a control of free text offers none.
                __quorva_list --list-controls | string match -v -- '*=' | string replace -r -- '^' $prefix
            else
                __quorva_list --list-controls | string replace -r -- '=.*' '=' | uniq | string replace -r -- '^' $prefix
            end
        case '*'
            # An option that spells one control (--sort=ORDER): that control's values.
            set -l control (__quorva_control_of $option)
            test -n "$control"; or return
            __quorva_list --list-controls | string match -- "$control=?*" \
                | string replace -- "$control=" $prefix
    end
end

function __quorva_complete
    set -l word (commandline -ct)
    set -l previous (commandline -opc)[-1]
    if string match -q -r -- '^--[^=]+=' $word
        set -l option (string split -m1 = -- $word)[1]
        __quorva_values $option (string split -m1 = -- $word)[2] "$option="
    else if test (count (commandline -opc)) -gt 1; and __quorva_takes_value $previous
        __quorva_values $previous $word ''
    else if string match -q -- '-*' $word
        __quorva_list --list-options | string split -f1 \t
    else
        # A plain argument is a folder to list or to open.
        __fish_complete_directories $word
    end
end

complete -c quorva -f -a '(__quorva_complete)'
