#!/bin/sh
# The real program beside irssi and WeeChat on the shared line workloads, in
# one run: the front end offscreen, the channel window on screen, every line
# kept. Then the floods of windows and nicks, which only quib is given.
#
# usage: sh bench/peers.sh [run_peers.py options]
#   quick: sh bench/peers.sh --reps 1 --lines 20000 --nicks 5000
# PEER_BENCH   the shared workloads' folder (default: ../shared/bench beside the checkout)
# QUIB         the program (default: build/src/quib)
# PEERS        the other clients (default: irssi,weechat)
# FLOODS       0 skips the floods
# JOINS QUERIES NICKS   the floods' sizes (default 10000, 1000, 100000)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
peer=${PEER_BENCH:-$root/../shared/bench}
quib=$(cd "$(dirname "${QUIB:-$root/build/src/quib}")" && pwd)/$(basename "${QUIB:-quib}")
[ -x "$quib" ] || { echo "no program at $quib: build first" >&2; exit 1; }
[ -x "$peer/run_peers.py" ] || { echo "no shared workloads at $peer (set PEER_BENCH)" >&2; exit 1; }
out=$(mktemp -d "${TMPDIR:-/tmp}/quib-peers.XXXXXX")
echo "cores: $(nproc); results in $out"

(cd "$peer" && ./run_peers.py --clients "${PEERS:-irssi,weechat}" \
  --client "quib={bench}/quib_wrap.sh $quib {dir} {host} {port} {nick} {scrollback}" \
  --out "$out/peers.jsonl" "$@")

[ "${FLOODS:-1}" = 0 ] && exit 0
# Windows and nicks in bulk: seconds to the last PONG, the longest time
# without one, and resident memory per window (or per nick).
for flood in "joins --count ${JOINS:-10000}" "queries --count ${QUERIES:-1000}" \
             "names --count ${NICKS:-100000}"; do
  # shellcheck disable=SC2086
  python3 "$root/bench/flood_server.py" $flood -- \
    "$peer/quib_wrap.sh" "$quib" "$out/flood-${flood%% *}" {host} {port} {nick} 1000000
done | tee "$out/floods.jsonl"
