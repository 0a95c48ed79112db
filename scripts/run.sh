#!/bin/sh
# Sets up, builds and starts the client; arguments go to quib.
set -e
cd "$(dirname "$0")/.."
sh scripts/setup.sh
sh scripts/build.sh
exec ./build/src/quib "$@"
