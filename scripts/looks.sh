#!/bin/sh
# Takes the pictures of docs/looks/ again: every window kind and the main
# dialogs of the real program against ngircd, at 1x and 1.5x, each scale on
# a private X server of its own. Needs xvfb-run, xdotool, imagemagick, socat,
# fingerd and ngircd (scripts/setup.sh installs them).
# BUILD_DIR names another build folder than build/; OUT another folder than
# docs/looks.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${OUT:-docs/looks}
[ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja
cmake --build "$BUILD_DIR" --target quib
QUIB=$(cd "$BUILD_DIR" && pwd)/src/quib
for tool in xvfb-run xdotool import convert socat; do
  command -v "$tool" >/dev/null || { echo "looks.sh: $tool is missing" >&2; exit 1; }
done
mkdir -p "$OUT"
# The screen grows with the scale, so the frame keeps its share of it.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" python3 scripts/looks.py "$QUIB" "$OUT" 1
xvfb-run -a -s "-screen 0 1920x1536x24 -nolisten tcp" python3 scripts/looks.py "$QUIB" "$OUT" 1.5
