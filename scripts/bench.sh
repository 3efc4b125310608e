#!/usr/bin/env bash
# Builds and runs the analysis benchmark: the straightforward legacy calls and the program's
# analysis side by side, per mode, at 640 x 480 and 1280 x 720, with a ratio table at the end.
# Extra arguments go to the benchmark, e.g. --benchmark_filter=contours.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh scripts/debian-packages.txt
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRECTANGULOS_TESTS=OFF \
  -DRECTANGULOS_BENCHMARKS=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target analysis_bench
exec build-bench/bench/analysis_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true "$@"
