#!/usr/bin/env bash
# Installs a build into a temporary prefix and uses it there as another program would: builds
# examples/consumer.cc with CMake's find_package and with pkg-config (run once through
# LD_LIBRARY_PATH, once through an rpath, as the README says), builds a program with names of its
# own that the library's namespace keeps apart, and runs examples/analyse_example.py on the
# installed Python package. All must print the same rectangles, and the library must export its
# public API alone.
# Usage: packaging/installed_library_test.sh BUILD_DIR LIBDIR PYTHON
set -euo pipefail
examples=$(cd "$(dirname "$0")/../examples" && pwd)
build=$1 libdir=$2 python=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
library=$prefix/$libdir/librectangulos.so

exported=$(nm -D --defined-only "$library" | awk '$2 != "A" { print $3 }' | c++filt | sort)
expected="rectangulos::Analyse(cv::Mat const&, rectangulos::AnalysisSettings const&)@@RECTANGULOS_1
rectangulos::Crop(cv::Mat const&, std::array<cv::Point_<float>, 4ul> const&, int)@@RECTANGULOS_1
rectangulos::DistinctQuadrilaterals(std::vector<cv::Point_<int>, std::allocator<cv::Point_<int> > > const&)@@RECTANGULOS_1
rectangulos::TrackStateName(rectangulos::TrackState)@@RECTANGULOS_1
rectangulos::Tracker::BestCrops() const@@RECTANGULOS_1
rectangulos::Tracker::Finish()@@RECTANGULOS_1
rectangulos::Tracker::Tracker(rectangulos::Tracker&&)@@RECTANGULOS_1
rectangulos::Tracker::Tracker(rectangulos::Tracker&&)@@RECTANGULOS_1
rectangulos::Tracker::Tracker(rectangulos::TrackerSettings const&)@@RECTANGULOS_1
rectangulos::Tracker::Tracker(rectangulos::TrackerSettings const&)@@RECTANGULOS_1
rectangulos::Tracker::Update(rectangulos::FrameAnalysis const&, double, cv::Mat const&)@@RECTANGULOS_1
rectangulos::Tracker::operator=(rectangulos::Tracker&&)@@RECTANGULOS_1
rectangulos::Tracker::~Tracker()@@RECTANGULOS_1
rectangulos::Tracker::~Tracker()@@RECTANGULOS_1
rectangulos::Version()@@RECTANGULOS_1"
[ "$exported" = "$expected" ] || { echo "exported: $exported" >&2; exit 1; }

cmake -S "$examples" -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-consumer" >/dev/null
"$work/cmake-consumer/consumer" >"$work/cmake.txt"

# The pkg-config file requires OpenCV's own, opencv4.pc, which Debian's libopencv-dev installs;
# where only the per-module -dev packages are, one naming OpenCV's core stands for it.
pkg_config_path=$prefix/$libdir/pkgconfig
if ! pkg-config --exists opencv4; then
  mkdir "$work/opencv4"
  printf '%s\n' 'Name: opencv4' 'Description: OpenCV core' 'Version: 4' \
    'Cflags: -I/usr/include/opencv4' 'Libs: -lopencv_core' >"$work/opencv4/opencv4.pc"
  pkg_config_path=$pkg_config_path:$work/opencv4
fi
[ "$(PKG_CONFIG_PATH=$pkg_config_path pkg-config --print-requires rectangulos)" = opencv4 ]
flags=$(PKG_CONFIG_PATH=$pkg_config_path pkg-config --cflags --libs rectangulos)
# shellcheck disable=SC2086  # pkg-config's flags are separate words
g++ -o "$work/pkg-config-consumer" "$examples/consumer.cc" $flags
LD_LIBRARY_PATH="$prefix/$libdir" "$work/pkg-config-consumer" >"$work/pkg-config.txt"
# shellcheck disable=SC2086
g++ -o "$work/rpath-consumer" "$examples/consumer.cc" $flags -Wl,-rpath,"$prefix/$libdir"
"$work/rpath-consumer" >"$work/rpath.txt"

# A program with its own FrameAnalysis, QuadList and Analyse, and the version's macros, that
# also follows a rectangle and crops it through the installed tracking header.
cat >"$work/own_names.cc" <<'PROGRAM'
#include <rectangulos/analysis.h>
#include <rectangulos/tracking.h>

#include <cstring>

struct FrameAnalysis { int frames; };
using QuadList = int;
int Analyse(int frames) { return frames; }
static_assert(RECTANGULOS_VERSION_MAJOR >= 1 && RECTANGULOS_VERSION_MINOR >= 0 &&
              RECTANGULOS_VERSION_PATCH >= 0);

int main() {
  const FrameAnalysis own{Analyse(0)};
  const rectangulos::FrameAnalysis found =
      rectangulos::Analyse(cv::Mat(8, 8, CV_8UC3, cv::Scalar()), rectangulos::AnalysisSettings{});
  const QuadList none = static_cast<int>(found.quads.size());
  cv::Mat frame(120, 160, CV_8UC3, cv::Scalar::all(200));
  frame(cv::Rect(40, 30, 60, 40)).setTo(cv::Scalar::all(30));
  rectangulos::Tracker tracker;
  rectangulos::TrackedFrame tracked;
  for (int i = 0; i < 3; ++i) {
    tracked = tracker.Update(rectangulos::Analyse(frame, {}), i / 30.0, frame);
  }
  const bool followed = !tracked.tracks.empty() &&
                        std::strcmp(rectangulos::TrackStateName(tracked.tracks[0].state),
                                    "estable") == 0 &&
                        !rectangulos::Crop(frame, tracked.tracks[0].corners).empty();
  return own.frames + none + std::strcmp(rectangulos::Version(), RECTANGULOS_VERSION) +
         (followed ? 0 : 1);
}
PROGRAM
# shellcheck disable=SC2086
g++ -std=c++17 -Wall -Wextra -Werror -o "$work/own-names" "$work/own_names.cc" $flags \
  -Wl,-rpath,"$prefix/$libdir"
"$work/own-names"

PYTHONPATH="$prefix/lib/python3/dist-packages" PYTHONDONTWRITEBYTECODE=1 \
  "$python" "$examples/analyse_example.py" >"$work/python.txt"

[ -s "$work/python.txt" ] || { echo "the Python example found nothing" >&2; exit 1; }
for output in cmake pkg-config rpath; do diff -u "$work/python.txt" "$work/$output.txt"; done
echo "find_package, pkg-config and Python agree: $(wc -l <"$work/python.txt") rectangles"
