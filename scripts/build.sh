#!/bin/sh
# Installs what is missing, then configures and builds Pendrel into build/.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build
