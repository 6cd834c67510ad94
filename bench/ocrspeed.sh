#!/bin/sh
# Seconds per page of pendrel-cli --ocr, cold (empty OCR cache) and warm (every page cached), on
# scans made by "pendrel-bench-ocr make": eight one-page scans (files are read one after another),
# and one four-page scan whose cut needs every page (its pages go side by side within --jobs).
#   bench/ocrspeed.sh build/bin/pendrel-cli SCANS_DIR [JOBS=2]
set -eu
CLI=$1
SCANS=$2
JOBS=${3:-2}
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
mkdir -p "$W/one" "$W/four"
ls "$SCANS"/*.pdf | head -n 8 | while read -r f; do cp "$f" "$W/one/"; done
set -- $(ls "$SCANS"/*.pdf | head -n 4)
qpdf --empty --pages "$@" -- "$W/four/four.pdf"
export XDG_CACHE_HOME="$W/cache" XDG_STATE_HOME="$W/state"

now() { date +%s.%N; }
run() { # folder length
    start=$(now)
    "$CLI" --ocr --ocr-lang eng --jobs "$JOBS" --content 1 "$2" "$1" > /dev/null || true
    awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }' 
}
for set in one four; do
    pages=8
    length=40
    if [ "$set" = four ]; then pages=4; length=1000000; fi
    rm -rf "$W/cache"
    cold=$(run "$W/$set" "$length")
    warm=$(run "$W/$set" "$length")
    awk -v s="$set" -v p="$pages" -v j="$JOBS" -v c="$cold" -v w="$warm" \
        'BEGIN { printf "%s\t%d pages\tjobs %s\tcold %.2f s/page\twarm %.3f s/page\n", s, p, j, c / p, w / p }' 
done
