#!/bin/sh
# The install target puts the program, its desktop entry and its icon where
# a desktop finds them, and the entry names what was installed.
# Usage: install.sh BUILD_DIR
set -eu
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/quib"
entry="$prefix/share/applications/quib.desktop"
test -f "$entry"
test -f "$prefix/share/icons/hicolor/scalable/apps/quib.svg"
test -d "$prefix/share/doc/quib"
grep -qx 'Exec=quib' "$entry"
grep -qx 'Icon=quib' "$entry"
grep -qx 'Type=Application' "$entry"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/quib.svg"
