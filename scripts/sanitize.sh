#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan and runs
# the test suite there, less the tests of packaging, of the GNU parallel recipe and of the panel
# on a virtual desktop, which run the same programs as other tests do and spend their time in
# dpkg, ssh and the window manager. Qt and OpenCV are not instrumented, so stacks are unwound the
# slow, complete way: that lets .ci/lsan.supp name the few known leaks of theirs exactly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh scripts/debian-packages.txt
export ASAN_OPTIONS=fast_unwind_on_malloc=0
# The suppressions used go unsaid: said, they would land in the standard error the tests of
# the command's messages read.
export LSAN_OPTIONS=suppressions=$PWD/.ci/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRECTANGULOS_SANITIZE=ON \
  -DRECTANGULOS_WERROR=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
cd build-asan && ctest --output-on-failure -j"$(nproc)" -LE desktop \
  -E "^DebianPackage|^debian_packages$|^RectangulosCliOverSshHosts$"
