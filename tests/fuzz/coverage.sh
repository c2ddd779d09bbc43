#!/usr/bin/env bash
# Line coverage of the BMP reader reached by a corpus: builds the replay
# program with clang's source-based coverage, runs it over the given files
# and folders, and prints llvm-cov's report for vcl/bmp_*.
#
#   tests/fuzz/coverage.sh BUILD_DIR FOLDER_OR_FILE...
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath -m "$1")
shift

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DKOVREL_FUZZ=OFF -DKOVREL_BUILD_GUI=OFF \
    -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
    -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
cmake --build "$build" --target fuzz_bmp_replay >/dev/null

rm -f "$build"/coverage-*.profraw
LLVM_PROFILE_FILE="$build/coverage-%p.profraw" "$build/tests/fuzz/fuzz_bmp_replay" "$@"
llvm-profdata-14 merge -sparse "$build"/coverage-*.profraw -o "$build/coverage.profdata"
llvm-cov-14 report "$build/tests/fuzz/fuzz_bmp_replay" -instr-profile="$build/coverage.profdata" "$root"/vcl/bmp_*
