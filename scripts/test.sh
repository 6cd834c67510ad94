#!/bin/sh
# Sets everything up, builds, and runs every test.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
cd build
ctest --output-on-failure --timeout 300 -j 2
# The Debian package: made, checked with lintian, unpacked and run from there.
../scripts/check-package.sh
