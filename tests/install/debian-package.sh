#!/usr/bin/env bash
# The Debian package: made by cpack from the build folder, with the libraries the binary needs
# found by dpkg-shlibdeps, and the program and its data under /usr.
#   debian-package.sh BUILD OUTPUT
set -euo pipefail
build=$1
out=$2
rm -rf -- "$out"
cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >/dev/null
debs=("$out"/quorva_*.deb)
deb=${debs[0]}
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6; do
    grep -q "$library" <<<"$depends" || { echo "Depends lacks $library: $depends"; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
for file in usr/bin/quorva usr/share/quorva/Help.txt "usr/share/quorva/Themes/Basic List.txt" \
    usr/share/metainfo/org.quorva.Quorva.metainfo.xml usr/share/applications/org.quorva.Quorva.desktop \
    usr/share/man/man1/quorva.1.gz usr/share/doc/quorva/copyright usr/share/doc/quorva/changelog.Debian.gz \
    usr/share/bash-completion/completions/quorva usr/share/zsh/vendor-completions/_quorva \
    usr/share/fish/vendor_completions.d/quorva.fish usr/share/icons/hicolor/scalable/apps/org.quorva.Quorva.svg; do
    grep -q " \./$file\$" <<<"$contents" || { echo "the package lacks $file"; exit 1; }
done
# Debian's own checks: no errors (warnings are shown, not failed on).
status=0
report=$(lintian --fail-on error --no-tag-display-limit "$deb" 2>&1) || status=$?
grep -v "running with root privileges" <<<"$report" || true
((status == 0)) || { echo "lintian reports errors (exit $status)"; exit 1; }
# Unpacked anywhere, the program finds its starter themes beside its bin/ folder.
root=$out/root
dpkg-deb -x "$deb" "$root"
themes=$(XDG_CONFIG_HOME=$out/config "$root/usr/bin/quorva" --list-themes)
grep -qx "Basic List" <<<"$themes" || { echo "the unpacked program lists no starter theme: $themes"; exit 1; }
