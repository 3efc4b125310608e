#!/usr/bin/env bash
# Installs the package from a copy of the checkout with pip, offline and without build
# isolation, into a venv of PYTHON that sees its system packages (NumPy, setuptools, wheel,
# pybind11), runs the README's Python example there and checks the module's version and
# licence. The copy is made in WORK (emptied first), a fixed folder so that ccache finds the
# last build's objects.
# Usage: python/pip_install_test.sh PYTHON WORK
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
python=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
rsync -a --exclude '/build*' --exclude '/.git' --exclude __pycache__ "$root/" "$work/source/"
"$python" -m venv --system-site-packages "$work/venv"
venv_python=$work/venv/bin/python
# Neither the package index nor a cached download: what the system has.
PIP_NO_INDEX=1 PIP_NO_CACHE_DIR=1 PIP_DISABLE_PIP_VERSION_CHECK=1 \
  "$venv_python" -m pip install --quiet --no-build-isolation "$work/source"

cd "$work"  # not the checkout, whose python/src is not the installed package
installed=$("$venv_python" -c 'import rectangulos; print(rectangulos.__file__)')
case $installed in
  "$work/venv/"*) ;;
  *) echo "rectangulos was imported from $installed, not the venv" >&2; exit 1 ;;
esac
version=$("$venv_python" -c 'import rectangulos; print(rectangulos.__version__)')
expected=$(sed -n 's/^project(rectangulos VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ "$version" = "$expected" ] || { echo "version $version, not $expected" >&2; exit 1; }
PYTHONDONTWRITEBYTECODE=1 "$venv_python" "$root/examples/analyse_example.py" >"$work/example.txt"
[ "$(wc -l <"$work/example.txt")" -ge 1 ] || { echo "the example found nothing" >&2; exit 1; }
files=$("$venv_python" -m pip show --files rectangulos)
grep -q 'rectangulos/py.typed' <<<"$files" || { echo "py.typed is not installed" >&2; exit 1; }
# The MIT licence in the package's metadata, and its text beside it.
licence=$("$venv_python" -c 'from importlib.metadata import metadata
print(metadata("rectangulos")["License"])')
[ "$licence" = MIT ] || { echo "the package's licence is $licence" >&2; exit 1; }
grep -qE '\.dist-info/LICENSE$' <<<"$files" ||
  { echo "the licence's text is not installed" >&2; exit 1; }
echo "pip installed rectangulos $version in a venv of $python"
