#!/usr/bin/env bash
# Installs what is missing, builds both programs without the tests and makes the Debian packages
# build-package/<package>_<version>-<revision>_<architecture>.deb: rectangulos, rectangulos-cli,
# librectangulos1, librectangulos-dev and python3-rectangulos.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh scripts/debian-packages.txt
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DRECTANGULOS_TESTS=OFF >/dev/null
cmake --build build-package -j"$(nproc)"
cd build-package && cpack -G DEB
