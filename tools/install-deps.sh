#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Quorva need.
set -euo pipefail
packages=(build-essential cmake qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libqt6svg6 libgl-dev
          fonts-dejavu-core clang-format locales tzdata
          # the tidy check of the test command, and the header-only fuzz input reader that the corpus
          # replay builds with
          clang-tidy libclang-rt-14-dev
          # checking what a desktop installs, and making the Debian package
          desktop-file-utils appstream man-db groff-base bsdextrautils dpkg-dev file lintian
          # the zsh and fish completions, checked in those shells
          zsh fish
          # the benchmarks, also run by the tests at a tiny size, and what they measure beside
          bc time fd-find libimage-exiftool-perl
          # the CommonMark reference reader that Markdown lists are read back with
          cmark
          # checking windows under a window manager (Xvfb, openbox) and the X11 task-bar hint;
          # real pointer input (XTest) for the window's answer time
          xvfb openbox x11-utils libxcb1-dev pkgconf libxtst6
          # the page themes opened in a browser (puppeteer-core from npm drives it)
          chromium nodejs
          # audio tags and photo facts
          libtag1-dev libexiv2-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
updated=0
if [ ${#missing[@]} -gt 0 ]; then
    $sudo apt-get update -qq && updated=1
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Debian's nodejs comes without npm; a Node.js from elsewhere may bring its own.
if ! command -v npm >/dev/null; then
    [ $updated -eq 1 ] || $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends npm
fi
# The browser tests' npm packages, as locked, into tests/browser/node_modules.
browser_tests="$(dirname "$0")/../tests/browser"
if ! cmp -s "$browser_tests/package-lock.json" "$browser_tests/node_modules/.package-lock.json.installed"; then
    (cd "$browser_tests" && npm ci --no-audit --no-fund --loglevel=error &&
        cp package-lock.json node_modules/.package-lock.json.installed)
fi
