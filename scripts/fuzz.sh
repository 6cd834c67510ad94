#!/bin/sh
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz/, runs each one SECONDS (default 60) side by side, and prints one line per target
# and a last line "N targets, K crashes". Exits non-zero when any target crashed.
# What a run learns stays in build-fuzz/corpus/<target>; crashing inputs go to build-fuzz/crashes.
set -eu
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
TARGETS="documentinfo contentcut nametemplate plan escape journal"

# The fuzzers need clang and its sanitizer and libFuzzer run-times.
./scripts/setup.sh clang-14 libclang-rt-14-dev

if [ ! -f build-fuzz/CMakeCache.txt ]; then
    CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPENDREL_SANITIZE=address,undefined -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
        -DPENDREL_BUILD_FUZZERS=ON -DPENDREL_BUILD_TESTS=OFF -DPENDREL_BUILD_BENCH=OFF
fi
set --
for t in $TARGETS; do
    set -- "$@" "fuzz_$t"
done
cmake --build build-fuzz --target "$@"

export ASAN_OPTIONS=detect_leaks=1:print_stacktrace=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/crashes build-fuzz/logs
for t in $TARGETS; do
    mkdir -p "build-fuzz/corpus/$t"
    # New inputs go to the first folder; the seeds in the source tree are only read.
    nice build-fuzz/fuzz/"fuzz_$t" "build-fuzz/corpus/$t" "fuzz/$t/seeds" \
        -max_total_time="$SECONDS_EACH" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/crashes/$t-" >"build-fuzz/logs/$t.log" 2>&1 &
    echo $! >"build-fuzz/logs/$t.pid"
done

crashes=0
count=0
for t in $TARGETS; do
    count=$((count + 1))
    log="build-fuzz/logs/$t.log"
    if wait "$(cat "build-fuzz/logs/$t.pid")"; then
        result="ok"
    else
        result="CRASH $(grep -o "build-fuzz/crashes/$t-[^ ]*" "$log" | tail -n 1)"
        crashes=$((crashes + 1))
    fi
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    corpus=$(grep -o 'corp: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    echo "$t: $result, ${execs:-0} execs, coverage ${cov:-0}, corpus ${corpus:-0} inputs (log $log)"
done
echo "$count targets, $crashes crashes"
[ "$crashes" -eq 0 ]
