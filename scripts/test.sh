#!/bin/sh
# Sets up, builds and runs the whole suite; non-zero on any failure.
set -e
cd "$(dirname "$0")/.."
sh scripts/setup.sh
sh scripts/build.sh
cd build
ctest --output-on-failure --timeout 300 -j"$(nproc)"
