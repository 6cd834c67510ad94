#!/bin/sh
# Sets everything up, builds, and starts Pendrel: the window on a desktop, otherwise a preview of
# the sample files on the command line.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec ./build/bin/pendrel "$@"
fi
echo "No display found. To open the window, run ./scripts/run.sh (or ./build/bin/pendrel) on a Linux desktop."
echo "Meanwhile, here is how Pendrel would rename its sample files (nothing is renamed):"
exec ./build/bin/pendrel-cli --template '%No:00% %Title%' ./build/bin/Samples
