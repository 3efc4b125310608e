#!/usr/bin/env bash
# Builds rectangulos-cli as for a server, without the panel (-DRECTANGULOS_PANEL=OFF) and with
# Qt made unfindable, in build-server; fails if the command links Qt or OpenCV's highgui, or
# does not run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh scripts/debian-packages.txt
cmake -S . -B build-server -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRECTANGULOS_PANEL=OFF \
  -DRECTANGULOS_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt5=ON >/dev/null
cmake --build build-server -j"$(nproc)" --target rectangulos-cli
if ldd build-server/cli/rectangulos-cli | grep -Ei 'libQt|opencv_highgui'; then
  echo "rectangulos-cli links Qt or highgui" >&2
  exit 1
fi
build-server/cli/rectangulos-cli --help >/dev/null
echo "rectangulos-cli built and runs without Qt or highgui"
