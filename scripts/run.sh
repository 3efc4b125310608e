#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the control panel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh scripts/debian-packages.txt
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target rectangulos
exec build/app/rectangulos "$@"
