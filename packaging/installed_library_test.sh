#!/usr/bin/env bash
# Installs a build into a temporary prefix and uses it there as another program would: builds
# examples/consumer.cc with CMake's find_package and with pkg-config, and runs
# examples/analyse_example.py on the installed Python module. All three must print the same
# quadrilaterals, and the library must export Analyse alone.
# Usage: packaging/installed_library_test.sh BUILD_DIR LIBDIR PYTHON
set -euo pipefail
examples=$(cd "$(dirname "$0")/../examples" && pwd)
build=$1 libdir=$2 python=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
library=$prefix/$libdir/librectangulos.so

exported=$(nm -D --defined-only "$library" | awk '$2 != "A" { print $3 }' | c++filt)
expected='Analyse(cv::Mat const&, AnalysisSettings const&)@@RECTANGULOS_1'
[ "$exported" = "$expected" ] || { echo "exported: $exported" >&2; exit 1; }

cmake -S "$examples" -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-consumer" >/dev/null
"$work/cmake-consumer/consumer" >"$work/cmake.txt"

# shellcheck disable=SC2046  # pkg-config's flags are separate words
g++ -o "$work/pkg-config-consumer" "$examples/consumer.cc" \
  $(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --cflags --libs rectangulos)
LD_LIBRARY_PATH="$prefix/$libdir" "$work/pkg-config-consumer" >"$work/pkg-config.txt"

PYTHONPATH="$prefix/lib/python3/dist-packages" PYTHONDONTWRITEBYTECODE=1 \
  "$python" "$examples/analyse_example.py" >"$work/python.txt"

[ -s "$work/python.txt" ] || { echo "the Python example found nothing" >&2; exit 1; }
diff -u "$work/python.txt" "$work/cmake.txt"
diff -u "$work/python.txt" "$work/pkg-config.txt"
echo "find_package, pkg-config and Python agree: $(wc -l <"$work/python.txt") quadrilaterals"
