#!/usr/bin/env bash
# Builds the fuzzers with clang in build-fuzz and runs each for the given number of seconds
# (default 60): the analysis of any frame from the seeds in fuzz/corpus, any file read as a
# video from the seeds in fuzz/file_corpus, any file read as a photograph from fuzz/image_corpus,
# any body a web server sends for a stream from fuzz/stream_corpus, and the output names of any
# path from the seeds in fuzz/name_corpus. The inputs each finds interesting stay in
# build-fuzz/corpus-NAME, and a crashing input is written to build-fuzz/. The command's runs and
# the panel, which the fuzzers do not link, are compiled there too, so that clang's thread-safety
# analysis checks every class that holds a mutex (locks/mutex.h).
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh scripts/debian-packages.txt scripts/debian-packages-ci.txt
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRECTANGULOS_FUZZ=ON -DRECTANGULOS_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz cli app
seconds="${1:-60}"
mkdir -p build-fuzz/corpus-frames build-fuzz/corpus-files build-fuzz/corpus-images \
  build-fuzz/corpus-streams build-fuzz/corpus-names
# The multi-scale transform takes some 0.6 r steps for an edge pixel r from the corner: a
# 4096-pixel strip of noise takes some 25 s under the fuzzer's instrumentation.
build-fuzz/fuzz/analyse_fuzzer -max_total_time="$seconds" -timeout=60 \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus-frames fuzz/corpus
# A file may hold a picture of up to 7680 x 4320 pixels: room in memory and time for one.
build-fuzz/fuzz/video_file_fuzzer -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus-files fuzz/file_corpus
# An image, as a file, may hold a picture of up to 7680 x 4320 pixels.
build-fuzz/fuzz/image_fuzzer -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus-images fuzz/image_corpus
# A stream's body, served from memory: the same pictures, and bodies that end at once.
build-fuzz/fuzz/stream_fuzzer -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus-streams fuzz/stream_corpus
# Names are made in microseconds: a slow input is a fault.
build-fuzz/fuzz/output_names_fuzzer -max_total_time="$seconds" -timeout=5 -max_len=8192 \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus-names fuzz/name_corpus
