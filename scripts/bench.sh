#!/usr/bin/env bash
# The program's speed against the straightforward version, two ways:
#  - the analysis alone (bench/analysis_bench, Google Benchmark): the straightforward legacy
#    calls and the program's analysis side by side, per mode, at 640 x 480 and 1280 x 720,
#    with a ratio table at the end;
#  - whole processes as users meet them (scripts/bench_processes.py): rectangulos-cli against
#    straightforward-cli, the same command and run with the straightforward analysis one frame
#    at a time, and one-frame-cli, ours one frame at a time, over clips of real footage at
#    640 x 480, 1280 x 720 and 1920 x 1080 made here with ffmpeg, without videos and writing
#    both (--salida, --bordes); a Markdown table at the end for each, with both ratios (what
#    users gain, and the analysis alone), and --help's start-up.
# Usage: scripts/bench.sh [--analysis | --processes] [--frames N] [--repetitions N]
#        [--modes MODE] [--videos sin|con|ambos]
#        [Google Benchmark arguments, e.g. --benchmark_filter=contours]
# Both by default; --frames (per clip, 90), --repetitions (3) and --videos (ambos: the runs
# without videos and those with them) are the processes'.
set -euo pipefail
cd "$(dirname "$0")/.."
analysis=1 processes=1
process_args=() benchmark_args=()
while (($#)); do
  case "$1" in
    --analysis) processes=0 ;;
    --processes) analysis=0 ;;
    --frames | --repetitions | --modes | --videos) process_args+=("$1" "$2"); shift ;;
    *) benchmark_args+=("$1") ;;
  esac
  shift
done
scripts/install-packages.sh scripts/debian-packages.txt
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRECTANGULOS_TESTS=OFF \
  -DRECTANGULOS_BENCHMARKS=ON >/dev/null
targets=()
((analysis)) && targets+=(analysis_bench)
((processes)) && targets+=(rectangulos-cli straightforward-cli one-frame-cli modes_table)
cmake --build build-bench -j"$(nproc)" --target "${targets[@]}"
if ((analysis)); then
  build-bench/bench/analysis_bench --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    "${benchmark_args[@]}"
fi
if ((processes)); then
  python3 scripts/bench_processes.py --build build-bench --media media "${process_args[@]}"
fi
