#!/bin/sh
# Takes docs/screenshot.png: the frame with the status window and its banner,
# started with a fresh settings folder on a private X server.
# Needs xvfb-run, xauth and imagemagick (scripts/setup.sh installs them).
# BUILD_DIR names another build folder than build/.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
[ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja
cmake --build "$BUILD_DIR" --target quib
QUIB=$(cd "$BUILD_DIR" && pwd)/src/quib
OUT=$PWD/docs/screenshot.png
for tool in xvfb-run import convert; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/quib-shot.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/home" "$WORK/config" "$WORK/runtime"
chmod 700 "$WORK/runtime"
SHOT=$WORK/shot.png

# There is no window manager on the private server: the frame is the window
# named after the program, shot on its own.
# shellcheck disable=SC2016
QUIB_HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK/runtime \
  xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" sh -c '
    "$1" & app=$!
    sleep 4
    import -window Quib32 "$2" || import -window root "$2"
    kill -TERM "$app"
    wait "$app"' sh "$QUIB" "$SHOT"

colours=$(convert "$SHOT" -format %k info:)
if [ "$colours" -le 1 ]; then
  echo "screenshot.sh: the shot is blank" >&2
  exit 1
fi
mv "$SHOT" "$OUT"
echo "$OUT: $colours colours"
