#!/usr/bin/env bash
# An object built for AVX2 or AVX-512 (multiscale_coarse_avx2.cc, smoothed_derivatives_avx512.cc,
# ...) in a program for any amd64 processor:
#  - no fused multiply-add, which would round a product and a sum once where OpenCV and the
#    four lanes round twice, and move votes;
#  - no function visible to the linker but its own (its entry point, templates on its lane
#    count, and OpenCV's intrinsics in the namespace of their instruction set): an inline
#    function of a library compiled there could be the one copy the linker keeps for the whole
#    program, and make the program fail on a processor without those instructions wherever it
#    is called. (Data, such as the type
#    information the sanitizers add, holds no instructions.)
# Usage: analysis/kernels/avx2_object_test.sh OBJECT LANES ENTRY
set -euo pipefail
object=$1 lanes=$2 entry=$3
fused=$(objdump -d --no-show-raw-insn "$object" | grep -E -c '\svfn?m(add|sub)' || true)
[ "$fused" = 0 ] || { echo "$object: $fused fused multiply-adds" >&2; exit 1; }
others=$(nm -C --defined-only "$object" | awk '$2 ~ /^[TWi]$/' |
  grep -v -e "<$lanes>" -e " $entry(" -e ' cv::hal_AVX2::' -e ' cv::hal_AVX512_SKX::' || true)
[ -z "$others" ] || { printf '%s: functions shared with other objects:\n%s\n' \
  "$object" "$others" >&2; exit 1; }
