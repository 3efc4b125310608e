#!/usr/bin/env bash
# Builds the analysis fuzzer with clang in build-fuzz and runs it for the given number of
# seconds (default 60) from the seed corpus in fuzz/corpus; the inputs it finds interesting
# stay in build-fuzz/corpus, and a crashing input is written to build-fuzz/.
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh scripts/debian-packages.txt scripts/debian-packages-ci.txt
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRECTANGULOS_FUZZ=ON -DRECTANGULOS_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz
mkdir -p build-fuzz/corpus
build-fuzz/fuzz/process_frame_fuzzer -max_total_time="${1:-60}" -timeout=10 \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus fuzz/corpus
