#!/bin/sh
# Runs each fuzz target built in build-asan/ (by scripts/sanitize.sh) from
# its corpus for a bounded time; a crash, a report or a time-out fails.
# FUZZ_SECONDS sets the time per target (default 60).
set -e
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
found=0
for target in build-asan/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=${target##*/fuzz_}
  work=$(mktemp -d "${TMPDIR:-/tmp}/quib-fuzz.XXXXXX")
  # New inputs go to a scratch folder, the committed seeds stay as they are.
  if ! ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$work/" -print_final_stats=1 \
      "$work" "tests/fuzz/corpus/$name" >"$work/log" 2>&1; then
    echo "fuzz_$name: FINDING"; tail -n 60 "$work/log"
    ls "$work"/crash-* "$work"/timeout-* "$work"/leak-* "$work"/oom-* 2>/dev/null || true
    found=1
  else
    echo "fuzz_$name: $(grep -E 'stat::number_of_executed_units' "$work/log" | awk '{print $2}') runs, no finding"
    rm -rf "$work"
  fi
done
exit $found
