#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Quorva need.
set -euo pipefail
packages=(build-essential cmake qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libqt6svg6 libgl-dev
          fonts-dejavu-core clang-format locales tzdata
          # checking what a desktop installs, and making the Debian package
          desktop-file-utils appstream man-db groff-base bsdextrautils dpkg-dev file lintian
          # checking windows under a window manager (Xvfb, openbox) and the X11 task-bar hint
          xvfb openbox x11-utils libxcb1-dev pkgconf)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
