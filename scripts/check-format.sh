#!/usr/bin/env bash
# Fails when a C++ file the project tracks is not as clang-format (.clang-format) writes it;
# prints the files. `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh scripts/debian-packages-ci.txt
unformatted=$(git ls-files '*.cc' '*.h' | xargs clang-format --dry-run 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
[ -z "$unformatted" ] || { echo "No tienen el formato de clang-format:" >&2; echo "$unformatted" >&2; exit 1; }
