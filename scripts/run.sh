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
samples=./build/bin/Samples
if [ ! -d "$samples" ]; then
    # No sample files built yet: a few freshly written PDFs stand in for them.
    samples=$(mktemp -d "${TMPDIR:-/tmp}/pendrel-try-XXXXXX")
    ./build/bin/pendrel-bench-makepdfs "$samples" 5
fi
echo "Meanwhile, here is how Pendrel would rename the PDF files in $samples (nothing is renamed):"
exec ./build/bin/pendrel-cli --template '%No:00% %Title%' "$samples"
