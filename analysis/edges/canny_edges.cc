#include "analysis/edges/canny_edges.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "analysis/kernels/canny_lanes.h"
#include "analysis/runtime/thread_scratch.h"

namespace analysis {
namespace {

using canny_lanes::kEdge;
using canny_lanes::kNoEdge;
using canny_lanes::kWeak;

static_assert(kWeak == 0, "weak peaks are found as zero bytes");

// Whether any of the 8 neighbours of the edge pixel m is a weak peak, without a branch for each:
// four bytes from the row above, from m's own row and from the row below, starting one left of
// m, the fourth byte of each set aside, hold a zero. Most edge pixels have none. The map keeps a
// byte after its end for the read below its last pixel.
bool WeakAround(const uchar* m, std::ptrdiff_t step) {
  constexpr uchar kFirstThree[4] = {0, 0, 0, 0xff};
  uint32_t set_aside, above, row, below;
  std::memcpy(&set_aside, kFirstThree, 4);
  std::memcpy(&above, m - step - 1, 4);
  std::memcpy(&row, m - 1, 4);
  std::memcpy(&below, m + step - 1, 4);
  const auto has_zero = [set_aside](uint32_t v) {
    v |= set_aside;
    return ((v - 0x01010101u) & ~v & 0x80808080u) != 0;
  };
  return has_zero(above) || has_zero(row) || has_zero(below);
}

// Spreads edges to every weak peak connected to them through the 8 neighbours. The stack's top
// stays in a register: push_back and pop_back would store and load it for every pixel.
void Hysteresis(std::vector<uchar*>& stack, int step) {
  const std::ptrdiff_t offsets[8] = {-step - 1, -step, -step + 1, -1, 1, step - 1, step, step + 1};
  uchar** pixels = stack.data();
  size_t top = stack.size();
  while (top > 0) {
    uchar* m = pixels[--top];
    if (!WeakAround(m, step)) continue;
    for (std::ptrdiff_t o : offsets) {
      if (m[o] == kWeak) {
        m[o] = kEdge;
        if (top == stack.size()) {
          stack.resize(std::max<size_t>(2 * top, 64));
          pixels = stack.data();
        }
        pixels[top++] = m + o;
      }
    }
  }
  stack.clear();
}

// A row's strong peaks, listed by the row kernels, kept by the thread that suppresses rows.
struct StrongPeaks {
  std::vector<uchar*> pointers;
};

// The buffers of CannyFromDerivatives, kept by its thread from image to image.
struct CannyScratch {
  std::vector<short> ring;
  std::vector<uchar> map;
  std::vector<uchar*> stack;
};

}  // namespace

void Magnitudes(const short* dx, const short* dy, int cols, short* mag, RowLanes lanes) {
  RowKernelsFor(lanes).magnitudes(dx, dy, cols, mag);
}

CannyMap::CannyMap(cv::Size size, int low, int high, std::vector<uchar>& storage, RowLanes lanes)
    : size_(size),
      step_(size.width + 2),
      low_(low),
      high_(high),
      map_(storage),
      kernels_(RowKernelsFor(lanes)) {
  ResizeScratch(map_, static_cast<size_t>(size.height + 2) * step_ + 1);
  std::fill(map_.begin(), map_.end(), kNoEdge);
}

void CannyMap::SuppressRow(int i, const short* dx, const short* dy, const short* prev,
                           const short* cur, const short* next, std::vector<uchar*>& stack) {
  std::vector<uchar*>& strong = ThreadScratch<StrongPeaks>([] {}).pointers;
  ResizeScratch(strong, size_.width);
  const SuppressionJob job{dx,    dy,     {prev, cur, next}, size_.width, low_,
                           high_, Row(i), strong.data()};
  const int count = kernels_.mark_row(job);
  stack.insert(stack.end(), strong.begin(), strong.begin() + count);
}

void CannyMap::Spread(std::vector<uchar*>& stack) { Hysteresis(stack, step_); }

void CannyMap::WriteRows(int first, int last, cv::Mat& edges) {
  for (int i = first; i < last; ++i) kernels_.edge_row(Row(i), size_.width, edges.ptr(i));
}

void CannyFromDerivatives(const cv::Mat& dx, const cv::Mat& dy, int low, int high, cv::Mat& edges,
                          RowLanes lanes) {
  CV_Assert(dx.type() == CV_16SC1 && dy.type() == CV_16SC1 && dx.size() == dy.size());
  edges.create(dx.size(), CV_8UC1);
  const int rows = dx.rows, cols = dx.cols, step = cols + 2;
  if (rows == 0 || cols == 0) return;
  // Three rows of magnitudes with a zero before and after each; outside the image is zero.
  // The buffers stay with the thread from call to call (assign keeps their memory).
  CannyScratch& scratch = ThreadScratch<CannyScratch>([] {});
  std::vector<short>& ring = scratch.ring;
  std::vector<uchar*>& stack = scratch.stack;
  CannyMap map(dx.size(), low, high, scratch.map, lanes);
  ResizeScratch(ring, 3 * step);
  std::fill(ring.begin(), ring.end(), 0);
  ClearScratch(stack, dx.total());
  short* prev = &ring[1];
  short* cur = &ring[step + 1];
  short* next = &ring[2 * step + 1];
  Magnitudes(dx.ptr<short>(0), dy.ptr<short>(0), cols, cur, lanes);
  for (int i = 0; i < rows; ++i) {
    if (i + 1 < rows) {
      Magnitudes(dx.ptr<short>(i + 1), dy.ptr<short>(i + 1), cols, next, lanes);
    } else {
      std::fill(next, next + cols, 0);
    }
    map.SuppressRow(i, dx.ptr<short>(i), dy.ptr<short>(i), prev, cur, next, stack);
    std::swap(prev, cur);
    std::swap(cur, next);
  }
  map.Spread(stack);
  map.WriteRows(0, rows, edges);
}

}  // namespace analysis
