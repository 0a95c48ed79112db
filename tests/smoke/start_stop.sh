#!/bin/sh
# Starts the real program offscreen in a fresh settings folder, waits for its
# banner in the status window's log, ends it with SIGTERM and checks that the
# orderly shutdown saved the settings and closed the log.
# usage: sh start_stop.sh PATH_TO_QUIB
set -u

QUIB=${1:-}
if [ -z "$QUIB" ] || [ ! -x "$QUIB" ]; then
  echo "usage: start_stop.sh PATH_TO_QUIB" >&2
  exit 2
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/quib-smoke.XXXXXX") || exit 1
PID=""
WATCHDOG=""
cleanup() {
  [ -n "$WATCHDOG" ] && kill "$WATCHDOG" 2>/dev/null
  [ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$WORK/quib.out" ]; then
    echo "--- quib's output:" >&2
    cat "$WORK/quib.out" >&2
  fi
  exit 1
}

# Whether quib still runs; an exited child the shell has not reaped yet is a zombie.
running() {
  kill -0 "$PID" 2>/dev/null || return 1
  case $(ps -o stat= -p "$PID" 2>/dev/null) in Z*) return 1 ;; esac
  return 0
}

HOME_DIR=$WORK/home
LOG_DIR=$WORK/logs
INI=$HOME_DIR/quib.ini
LOG=$LOG_DIR/status.log
mkdir -p "$HOME_DIR" "$LOG_DIR" "$WORK/runtime" "$WORK/config" || exit 1
chmod 700 "$WORK/runtime"

# The status window logs from the start, so its lines can be read from outside.
cat >"$INI" <<INI
[Logging]
status=on
[Dirs]
logdir=$LOG_DIR/
INI

QUIB_HOME=$HOME_DIR XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK/runtime \
  QT_QPA_PLATFORM=offscreen "$QUIB" >"$WORK/quib.out" 2>&1 &
PID=$!

# Up to 20 s for the banner.
tries=0
until grep -q "Quib32 v4.52" "$LOG" 2>/dev/null; do
  running || fail "quib ended before its banner reached $LOG"
  tries=$((tries + 1))
  [ "$tries" -le 100 ] || fail "no banner \"Quib32 v4.52\" in $LOG after 20 s"
  sleep 0.2
done

kill -TERM "$PID"
# Up to 20 s for the shutdown; the watchdog leaves a mark when it had to step in.
# Its output goes nowhere, so a sleep it leaves behind holds no pipe of the caller.
( sleep 20 && touch "$WORK/timed-out" && kill -KILL "$PID" ) </dev/null >/dev/null 2>&1 &
WATCHDOG=$!
wait "$PID"
STATUS=$?
PID=""
kill "$WATCHDOG" 2>/dev/null
WATCHDOG=""
[ -e "$WORK/timed-out" ] && fail "quib still running 20 s after SIGTERM"
[ "$STATUS" -eq 0 ] || fail "quib exited with status $STATUS after SIGTERM"

[ -f "$INI" ] || fail "no $INI after the shutdown"

# Whether the settings file has the section, or the key in the section;
# both compare ignoring case.
has() {
  awk -v section="$1" -v key="${2:-}" '
    { sub(/\r$/, "") }
    /^\[/ { current = tolower($0); if (key == "" && current == "[" tolower(section) "]") found = 1; next }
    key != "" && current == "[" tolower(section) "]" && index($0, "=") > 0 &&
      tolower(substr($0, 1, index($0, "=") - 1)) == tolower(key) { found = 1 }
    END { exit found ? 0 : 1 }' "$INI"
}

for key in options options2 options3 options4 options5 options6; do
  has Options "$key" || fail "[Options] has no $key in the saved quib.ini"
done
has Windows main || fail "[Windows] has no main in the saved quib.ini"
for section in Text Dirs Clicks; do
  has "$section" || fail "no [$section] in the saved quib.ini"
done

last=$(grep -v '^[[:space:]]*$' "$LOG" | tail -n 1)
case $last in
  "Session Close:"*) ;;
  *) fail "the status log does not end with its Session Close line (last line: $last)" ;;
esac

echo "ok: banner shown, SIGTERM ran the shutdown, settings saved, status log closed"
