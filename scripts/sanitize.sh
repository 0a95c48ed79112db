#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (clang when present, which also builds the fuzz targets) and
# runs the whole suite there; any report fails its test.
set -e
cd "$(dirname "$0")/.."
if [ ! -f build-asan/build.ninja ]; then
  compiler=""
  command -v clang++ >/dev/null && compiler="-DCMAKE_CXX_COMPILER=clang++"
  # Lean flags: the suite runs a little slower, the build much faster.
  cmake -S . -B build-asan -G Ninja -DQUIB_SANITIZE=ON -DCMAKE_BUILD_TYPE=Sanitize \
    -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g0" $compiler
fi
cmake --build build-asan
cd build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/../tests/sanitize/lsan.supp \
  ctest --output-on-failure --timeout 300 -j"$(nproc)"
