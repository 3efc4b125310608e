#!/usr/bin/env bash
# Builds rectangulos-cli as for a server, without the panel (-DRECTANGULOS_PANEL=OFF) and with
# Qt made unfindable, in build-server; fails if the command or its modules link Qt or OpenCV's
# highgui, or it does not run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh scripts/debian-packages.txt
cmake -S . -B build-server -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRECTANGULOS_PANEL=OFF \
  -DRECTANGULOS_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt5=ON -DRECTANGULOS_WERROR=ON >/dev/null
cmake --build build-server -j"$(nproc)" --target rectangulos-cli
# The command and the private modules its runs load.
for binary in build-server/cli/rectangulos-cli $(find build-server -name "librectangulos-*.so"); do
  if ldd "$binary" | grep -Ei 'libQt|opencv_highgui'; then
    echo "$binary links Qt or highgui" >&2
    exit 1
  fi
done
build-server/cli/rectangulos-cli --help >/dev/null
build-server/cli/rectangulos-cli --max-fotogramas 1 --json /dev/null \
  media/brandenburg_gate_zoomout_640x480.avi 2>/dev/null
echo "rectangulos-cli built and runs without Qt or highgui"
