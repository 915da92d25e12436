#!/bin/sh
# Builds a fuzzer with clang and runs it for the given number of seconds (60
# when not given): the scenario loaders from the shipped scenarios, or, with
# "save" as the second argument, the save loader from the seed saves, or
# with "names" the names file's parser from the shipped names files.
#   tools/fuzz/run_fuzzer.sh [seconds] [scenario|save|names]
# The build goes to build-fuzz beside the sources (BUILD_DIR overrides it).
# Inputs that reach new code are kept in $BUILD_DIR/fuzz-corpus, so a later
# run goes on from there; a crash is written to $BUILD_DIR/fuzz-artifacts and
# the script fails with the fuzzer's status.
set -eu

seconds=${1:-60}
which=${2:-scenario}
case "$which" in
    scenario) seeds=corpus; dict=scenario.dict ;;
    save) seeds=save_corpus; dict=save.dict ;;
    names) seeds=names_corpus; dict=names.dict ;;
    *) echo "run_fuzzer.sh: the fuzzer is scenario, save or names, not $which" >&2; exit 2 ;;
esac
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${BUILD_DIR:-$source_dir/build-fuzz}
jobs=${JOBS:-2}

CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S "$source_dir" -B "$build_dir" \
    -DZV_FUZZ=ON -DZV_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j"$jobs" --target "${which}_fuzzer"

corpus=$build_dir/fuzz-corpus
[ "$which" = save ] && corpus=$build_dir/fuzz-save-corpus
[ "$which" = names ] && corpus=$build_dir/fuzz-names-corpus
mkdir -p "$corpus" "$build_dir/fuzz-artifacts"
# The first folder receives what the run finds; the seeds stay untouched.
exec "$build_dir/${which}_fuzzer" \
    -max_total_time="$seconds" \
    -max_len=$( [ "$which" = save ] && echo 8192 || echo 4096 ) \
    -timeout=10 \
    -print_final_stats=1 \
    -dict="$source_dir/tools/fuzz/$dict" \
    -artifact_prefix="$build_dir/fuzz-artifacts/" \
    "$corpus" "$source_dir/tools/fuzz/$seeds"
