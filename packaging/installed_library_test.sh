#!/usr/bin/env bash
# Installs a build into a temporary prefix and uses it there as another program would: builds
# examples/consumer.cc with CMake's find_package and with pkg-config (run once through
# LD_LIBRARY_PATH, once through an rpath, as the README says) from OpenCV's core and imgproc
# alone, builds a program with names of its own that the library's namespace keeps apart, and
# runs examples/analyse_example.py on the installed Python package. All must print the same
# rectangles, and the library must export its public API alone.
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
rectangulos::AnalyseRegion(cv::Mat const&, rectangulos::AnalysisSettings const&, cv::Rect_<int> const&)@@RECTANGULOS_1.1
rectangulos::AnyFilter(rectangulos::DetectionFilters const&)@@RECTANGULOS_1
rectangulos::Crop(cv::Mat const&, std::array<cv::Point_<float>, 4ul> const&, int)@@RECTANGULOS_1
rectangulos::DistinctQuadrilaterals(std::vector<cv::Point_<int>, std::allocator<cv::Point_<int> > > const&)@@RECTANGULOS_1
rectangulos::FilterDetections(rectangulos::FrameAnalysis const&, rectangulos::DetectionFilters const&)@@RECTANGULOS_1
rectangulos::LineDirection(cv::Vec<float, 2> const&)@@RECTANGULOS_1
rectangulos::QuadrilateralArea(cv::Point_<int> const*)@@RECTANGULOS_1
rectangulos::QuadrilateralAspect(cv::Point_<int> const*)@@RECTANGULOS_1
rectangulos::SegmentDirection(cv::Vec<int, 4> const&)@@RECTANGULOS_1
rectangulos::SegmentLength(cv::Vec<int, 4> const&)@@RECTANGULOS_1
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

# The pkg-config file names OpenCV's core and imgproc itself, as their Debian -dev packages, all
# that the development package depends on, ship no pkg-config file (opencv4.pc is
# libopencv-dev's, which links every module).
pkg_config() { PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config "$@"; }
[ -z "$(pkg_config --print-requires --print-requires-private rectangulos)" ]
flags=$(pkg_config --cflags --libs rectangulos)
for flag in $flags $(pkg_config --static --libs rectangulos); do
  case $flag in
    -I/* | -L/* | -lrectangulos | -lopencv_core | -lopencv_imgproc) ;;
    *) echo "pkg-config names $flag" >&2; exit 1 ;;
  esac
done
# shellcheck disable=SC2086  # pkg-config's flags are separate words
g++ -o "$work/pkg-config-consumer" "$examples/consumer.cc" $flags -MD -MF "$work/consumer.d" \
  -Wl,--trace >"$work/consumer.trace"
LD_LIBRARY_PATH="$prefix/$libdir" "$work/pkg-config-consumer" >"$work/pkg-config.txt"
# shellcheck disable=SC2086
g++ -o "$work/rpath-consumer" "$examples/consumer.cc" $flags -Wl,-rpath,"$prefix/$libdir"
"$work/rpath-consumer" >"$work/rpath.txt"

# Every file of OpenCV's that the build read, header or library, is of core's or imgproc's
# packages, so that a host with only those builds it too; and the programs link no other module.
mapfile -t opencv_files < <(grep -hoE '/[^ :\\]*opencv[^ :\\]*' "$work/consumer.d" \
  "$work/consumer.trace" | xargs -r realpath -s | sort -u)
[ "${#opencv_files[@]}" -gt 1 ] || { echo "the build read no file of OpenCV's" >&2; exit 1; }
owners=$(dpkg-query -S "${opencv_files[@]}")
foreign=$(sed 's/: \/.*//; s/, /\n/g; s/:[a-z0-9]*$//' <<<"$owners" | sort -u |
  grep -vxE 'libopencv-(core|imgproc)(-dev|406)' || true)
[ -z "$foreign" ] || { echo "the build read OpenCV's files of $foreign" >&2; exit 1; }
for program in cmake-consumer/consumer pkg-config-consumer rpath-consumer; do
  modules=$(readelf -d "$work/$program" | grep -o 'libopencv_[a-z_]*' | sort -u | tr '\n' ' ')
  [ "$modules" = "libopencv_core " ] || { echo "$program links $modules" >&2; exit 1; }
done

# A program with its own FrameAnalysis, QuadList and Analyse, and the version's macros, that
# also analyses a region, and follows a rectangle and crops it through the installed tracking
# header.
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
  // The region's call, 1.1's, finds the rectangle in the frame's coordinates.
  const rectangulos::QuadList in_region =
      rectangulos::AnalyseRegion(frame, {}, cv::Rect(30, 20, 80, 60)).quads;
  const bool placed = !in_region.empty() && in_region[0].x >= 30 && in_region[0].y >= 20;
  return own.frames + none + std::strcmp(rectangulos::Version(), RECTANGULOS_VERSION) +
         (followed && placed ? 0 : 1);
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
