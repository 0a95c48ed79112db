#!/bin/sh
# Sets up, builds the client alone (the tests are built by test.sh) and
# starts it; arguments go to quib.
set -e
cd "$(dirname "$0")/.."
sh scripts/setup.sh
sh scripts/build.sh quib
exec ./build/src/quib "$@"
