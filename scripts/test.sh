#!/bin/sh
# Sets everything up, builds, and runs every test; then again with the sanitizers.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
(cd build && ctest --output-on-failure --timeout 300 -j 2)
./scripts/sanitizers.sh
