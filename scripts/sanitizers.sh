#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# every test there. Expects scripts/setup.sh to have run.
set -eu
cd "$(dirname "$0")/.."
eval "$(cmake -P cmake/SanitizerOptions.cmake)"
if [ ! -f build-asan/CMakeCache.txt ]; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPENDREL_SANITIZE=address,undefined -DPENDREL_BUILD_BENCH=OFF
fi
cmake --build build-asan
cd build-asan
ctest --output-on-failure --timeout 600 -j 2
