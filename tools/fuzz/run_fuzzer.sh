#!/bin/sh
# Builds the scenario fuzzer with clang and runs it for the given number of
# seconds (60 when not given), starting from the shipped scenarios.
#   tools/fuzz/run_fuzzer.sh [seconds]
# The build goes to build-fuzz beside the sources (BUILD_DIR overrides it).
# Inputs that reach new code are kept in $BUILD_DIR/fuzz-corpus, so a later
# run goes on from there; a crash is written to $BUILD_DIR/fuzz-artifacts and
# the script fails with the fuzzer's status.
set -eu

seconds=${1:-60}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build-fuzz}
jobs=${JOBS:-2}

CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$source_dir" -B "$build_dir" \
    -DZV_FUZZ=ON -DZV_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"$jobs" --target scenario_fuzzer

mkdir -p "$build_dir/fuzz-corpus" "$build_dir/fuzz-artifacts"
# The first folder receives what the run finds; the seeds stay untouched.
exec "$build_dir/scenario_fuzzer" \
    -max_total_time="$seconds" \
    -max_len=4096 \
    -timeout=10 \
    -print_final_stats=1 \
    -dict="$source_dir/tools/fuzz/scenario.dict" \
    -artifact_prefix="$build_dir/fuzz-artifacts/" \
    "$build_dir/fuzz-corpus" "$source_dir/tools/fuzz/corpus"
