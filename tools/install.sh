#!/usr/bin/env bash
# Builds Quorva in Release and installs it as a program folder the user owns, with a menu entry.
#
#   tools/install.sh [PREFIX]                      install or update Quorva in PREFIX
#   tools/install.sh --uninstall [PREFIX]          remove it again, keeping Settings/ and Themes/
#   tools/install.sh --uninstall --purge [PREFIX]  remove Settings/ and Themes/ as well
#
# PREFIX is the program folder, ~/.local/opt/quorva unless given. Quorva reads and writes its
# Settings/ and Themes/ there, beside its binary. An update never touches Settings/ and never
# replaces a theme that is already there: new starter themes are added, edited ones are kept.
# The menu entry and the icon go into ${XDG_DATA_HOME:-~/.local/share}/applications and /icons.
set -euo pipefail
shopt -s nullglob dotglob
shopt -u patsub_replacement 2>/dev/null || true

readonly app_id=org.quorva.Quorva
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
readonly repo

die() {
    printf 'install.sh: %s\n' "$*" >&2
    exit 1
}

usage() {
    sed -n '3,11p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
}

# The XDG base directories count only when they are absolute paths.
data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home=${HOME:?HOME is not set}/.local/share
readonly desktop_dir=$data_home/applications
readonly desktop_file=$desktop_dir/$app_id.desktop
readonly icon_root=$data_home/icons/hicolor
readonly icon_file=$icon_root/scalable/apps/$app_id.svg

mode=install
purge=0
prefix=
stage=
while (($#)); do
    case $1 in
    --uninstall) mode=uninstall ;;
    --purge) purge=1 ;;
    -h | --help)
        usage
        exit 0
        ;;
    --)
        shift
        break
        ;;
    -*) die "unknown option $1 (see --help)" ;;
    *)
        [[ -z $prefix ]] || die "one PREFIX only (see --help)"
        prefix=$1
        ;;
    esac
    shift
done
if (($#)); then
    [[ -z $prefix && $# -eq 1 ]] || die "one PREFIX only (see --help)"
    prefix=$1
fi
((purge == 0)) || [[ $mode == uninstall ]] || die "--purge goes with --uninstall"

prefix=${prefix:-$HOME/.local/opt/quorva}
[[ $prefix != *$'\n'* ]] || die "the folder name holds a line break"
prefix=$(realpath -m -s -- "$prefix")
[[ $prefix != *$'\n'* ]] || die "the folder name holds a line break"
# Desktop menus read "%" in a command as a placeholder, and some cannot start such a path at all.
[[ $prefix != *%* ]] || die "the folder name holds a %, which the application menu cannot start"
iconv -f UTF-8 -t UTF-8 <<<"$prefix" >/dev/null 2>&1 || die "the folder name is not valid UTF-8"
[[ $prefix != / ]] || die "/ cannot be the program folder"
readonly prefix
readonly binary=$prefix/quorva

# A folder Quorva has been installed into.
isProgramFolder() {
    [[ -f $1/quorva || -f $1/Data/Help.txt ]]
}

# A folder that holds nothing but what Quorva keeps there (an empty folder too).
holdsOnlyQuorva() {
    local entry
    for entry in "$1"/*; do
        case ${entry##*/} in
        quorva | Data | Themes | Settings | download | .quorva.new.*) ;;
        *) return 1 ;;
        esac
    done
}

# A value of the desktop file's string type.
desktopString() {
    local value=$1
    printf '%s' "${value//\\/\\\\}"
}

# Whether the menu entry, if there is one, starts the binary of this program folder.
menuEntryIsOurs() {
    [[ ! -e $desktop_file ]] || grep -Fxq "TryExec=$(desktopString "$binary")" "$desktop_file"
}

refreshDesktopCaches() {
    if command -v update-desktop-database >/dev/null 2>&1; then
        update-desktop-database -q "$desktop_dir" >/dev/null 2>&1 || true
    fi
    if command -v gtk-update-icon-cache >/dev/null 2>&1 && [[ -d $icon_root ]]; then
        gtk-update-icon-cache -q -f -t "$icon_root" >/dev/null 2>&1 || true
    fi
}

uninstallQuorva() {
    if ((purge)) && [[ -d $prefix ]] && ! holdsOnlyQuorva "$prefix"; then
        die "$prefix holds files that are not Quorva's; not purging it (remove Settings/ and Themes/ yourself)"
    fi
    if menuEntryIsOurs; then
        rm -f -- "$desktop_file" "$icon_file"
        refreshDesktopCaches
    else
        echo "Kept the menu entry $desktop_file: it starts another copy of Quorva."
    fi
    if [[ ! -d $prefix ]]; then
        echo "There is no Quorva in $prefix."
        return
    fi
    local entry
    rm -f -- "$binary" "$prefix"/.quorva.new.*
    rm -rf -- "$prefix/Data"
    if ((purge)); then
        rm -rf -- "$prefix/Settings" "$prefix/Themes"
    fi
    rmdir -- "$prefix" 2>/dev/null || true
    if [[ -d $prefix ]]; then
        echo "Quorva is removed from $prefix; kept there:"
        for entry in "$prefix"/*; do
            echo "  ${entry##*/}"
        done
    else
        echo "Quorva is removed from $prefix."
    fi
}

installQuorva() {
    if [[ -e $prefix || -L $prefix ]]; then
        [[ -d $prefix ]] || die "$prefix is not a folder"
        isProgramFolder "$prefix" || holdsOnlyQuorva "$prefix" ||
            die "$prefix holds other files; choose a new or empty folder for Quorva"
    fi

    cd "$repo"
    tools/install-deps.sh
    cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DQUORVA_BUILD_TESTS=OFF \
        -DQUORVA_BUILD_BENCH=OFF -DQUORVA_INSTALL_LAYOUT=folder -DQUORVA_DESKTOP_BINARY="$binary"
    cmake --build build-release -j"$(nproc)"

    # CMake's install replaces every file, so it fills a staging folder, and the files the user
    # owns are merged from there below.
    stage=$(mktemp -d "${TMPDIR:-/tmp}/quorva-install.XXXXXX")
    trap '[[ -z $stage ]] || rm -rf -- "$stage"' EXIT
    cmake --install build-release --prefix "$stage" --component program --strip >/dev/null

    mkdir -p -- "$prefix/Data" "$prefix/Themes" "$prefix/Settings"

    # Beside the binary and renamed over it, so a copy that is running keeps running.
    local fresh=$prefix/.quorva.new.$$
    cp -- "$stage/quorva" "$fresh"
    chmod 755 -- "$fresh"
    mv -fT -- "$fresh" "$binary"

    cp -R -- "$stage/Data/." "$prefix/Data/"

    local theme added=0 kept=0
    for theme in "$stage/Themes"/*; do
        if [[ -e $prefix/Themes/${theme##*/} || -L $prefix/Themes/${theme##*/} ]]; then
            kept=$((kept + 1))
        else
            cp -- "$theme" "$prefix/Themes/"
            added=$((added + 1))
        fi
    done

    mkdir -p -- "${icon_file%/*}" "$desktop_dir"
    cp -- "packaging/icons/$app_id.svg" "$icon_file.new.$$"
    chmod 644 -- "$icon_file.new.$$"
    mv -fT -- "$icon_file.new.$$" "$icon_file"

    # CMake made the menu entry for this binary.
    cp -- "build-release/$app_id.desktop" "$desktop_file.new.$$"
    chmod 644 -- "$desktop_file.new.$$"
    mv -fT -- "$desktop_file.new.$$" "$desktop_file"
    refreshDesktopCaches

    echo
    echo "Quorva is installed in $prefix"
    echo "  start it from the application menu (Quorva), or run $binary"
    echo "  starter themes: $added added, $kept already there and kept; Settings/ left as it was"
    echo "  menu entry: $desktop_file"
    if [[ $prefix == "$HOME/.local/opt/quorva" ]]; then
        echo "  remove it with: tools/install.sh --uninstall"
    else
        printf '  remove it with: tools/install.sh --uninstall %q\n' "$prefix"
    fi
}

if [[ $mode == install ]]; then
    installQuorva
else
    uninstallQuorva
fi
