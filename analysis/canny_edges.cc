#include "analysis/canny_edges.h"

#include <cstdlib>
#include <opencv2/core/hal/intrin.hpp>
#include <utility>
#include <vector>

#include "analysis/thread_scratch.h"

namespace {

// tan(22.5 degrees) in 1.15 fixed point, the bound between the gradient's four directions.
constexpr int kTg22 = 13573;

// A pixel of the map: outside any edge, possibly on one (a weak peak), or on one.
constexpr uchar kNoEdge = 1, kWeak = 0, kEdge = 2;

// 255 where the map holds an edge, 0 elsewhere.
void EdgeRow(const uchar* map, int cols, uchar* edges) {
  int j = 0;
#if CV_SIMD128
  const cv::v_uint8x16 edge = cv::v_setall_u8(kEdge);
  for (; j + 16 <= cols; j += 16) cv::v_store(edges + j, cv::v_load(map + j) == edge);
#endif
  for (; j < cols; ++j) edges[j] = map[j] == kEdge ? 255 : 0;
}

// True when m is the largest of its two neighbours across the edge, the direction taken from the
// gradient (xs, ys) in the same fixed-point test and tie rules as OpenCV's Canny.
inline bool IsPeak(int m, int xs, int ys, const short* prev, const short* cur, const short* next,
                   int j) {
  const int x = std::abs(xs), y = std::abs(ys) << 15;
  const int tg22x = x * kTg22;
  if (y < tg22x) return m > cur[j - 1] && m >= cur[j + 1];
  if (y > tg22x + (x << 16)) return m > prev[j] && m >= next[j];
  const int s = (xs ^ ys) < 0 ? -1 : 1;
  return m > prev[j - s] && m > next[j + s];
}

// The three magnitude rows around the row being suppressed, each with a zero on either side.
struct MagnitudeRows {
  const short* prev;
  const short* cur;
  const short* next;
};

// One pixel of MarkRow.
inline void SuppressPixel(const short* dx, const short* dy, const MagnitudeRows& rows, int j,
                          int low, int high, uchar* map, std::vector<uchar*>& stack) {
  const int m = rows.cur[j];
  if (m <= low || !IsPeak(m, dx[j], dy[j], rows.prev, rows.cur, rows.next, j)) return;
  if (m > high) {
    map[j] = kEdge;
    stack.push_back(map + j);
  } else {
    map[j] = kWeak;
  }
}

#if CV_SIMD128
// IsPeak for eight pixels at once, as a mask.
cv::v_int16x8 PeakMask(const short* dx, const short* dy, const MagnitudeRows& r, int j) {
  const cv::v_int16x8 xs = cv::v_load(dx + j), ys = cv::v_load(dy + j);
  const cv::v_int16x8 x = cv::v_reinterpret_as_s16(cv::v_abs(xs));
  const cv::v_int16x8 y = cv::v_reinterpret_as_s16(cv::v_abs(ys));
  cv::v_int32x4 tg22_lo, tg22_hi, x_lo, x_hi, y_lo, y_hi;
  cv::v_mul_expand(x, cv::v_setall_s16(kTg22), tg22_lo, tg22_hi);
  cv::v_expand(x, x_lo, x_hi);
  cv::v_expand(y, y_lo, y_hi);
  y_lo = cv::v_shl<15>(y_lo);
  y_hi = cv::v_shl<15>(y_hi);
  const cv::v_int16x8 across = cv::v_pack(y_lo < tg22_lo, y_hi < tg22_hi);
  const cv::v_int16x8 along =
      cv::v_pack(y_lo > tg22_lo + cv::v_shl<16>(x_lo), y_hi > tg22_hi + cv::v_shl<16>(x_hi));
  const cv::v_int16x8 falling = (xs ^ ys) < cv::v_setzero_s16();
  const cv::v_int16x8 prev_diag =
      cv::v_select(falling, cv::v_load(r.prev + j + 1), cv::v_load(r.prev + j - 1));
  const cv::v_int16x8 next_diag =
      cv::v_select(falling, cv::v_load(r.next + j - 1), cv::v_load(r.next + j + 1));
  const cv::v_int16x8 a = cv::v_select(across, cv::v_load(r.cur + j - 1),
                                       cv::v_select(along, cv::v_load(r.prev + j), prev_diag));
  const cv::v_int16x8 b = cv::v_select(across, cv::v_load(r.cur + j + 1),
                                       cv::v_select(along, cv::v_load(r.next + j), next_diag));
  const cv::v_int16x8 m = cv::v_load(r.cur + j);
  // Ties on the far side count as peaks, except along a diagonal.
  const cv::v_int16x8 beats_b = cv::v_select(across | along, m >= b, m > b);
  return (m > a) & beats_b;
}
#endif

// Marks the peaks of one row in map: weak above low, edge (and stacked) above high.
void MarkRow(const short* dx, const short* dy, const MagnitudeRows& rows, int cols, int low,
             int high, uchar* map, std::vector<uchar*>& stack) {
  int j = 0;
#if CV_SIMD128
  const cv::v_int16x8 low_v = cv::v_setall_s16(static_cast<short>(low));
  const cv::v_int16x8 high_v = cv::v_setall_s16(static_cast<short>(high));
  const cv::v_int16x8 one = cv::v_setall_s16(kNoEdge);
  for (; j + 8 <= cols; j += 8) {
    const cv::v_int16x8 m = cv::v_load(rows.cur + j);
    const cv::v_int16x8 peak = PeakMask(dx, dy, rows, j) & (m > low_v);
    const cv::v_int16x8 strong = peak & (m > high_v);
    // 1 outside, 0 for a weak peak, 2 for a strong one (masks are -1).
    cv::v_pack_store(reinterpret_cast<schar*>(map + j), one + peak - (strong + strong));
    for (int bits = cv::v_signmask(strong); bits; bits &= bits - 1) {
      stack.push_back(map + j + __builtin_ctz(bits));
    }
  }
#endif
  for (; j < cols; ++j) SuppressPixel(dx, dy, rows, j, low, high, map, stack);
}

// Spreads edges to every weak peak connected to them through the 8 neighbours.
void Hysteresis(std::vector<uchar*>& stack, int step) {
  const std::ptrdiff_t offsets[8] = {-step - 1, -step, -step + 1, -1, 1, step - 1, step, step + 1};
  while (!stack.empty()) {
    uchar* m = stack.back();
    stack.pop_back();
    for (std::ptrdiff_t o : offsets) {
      if (m[o] == kWeak) {
        m[o] = kEdge;
        stack.push_back(m + o);
      }
    }
  }
}

// The buffers of CannyFromDerivatives, kept by its thread from image to image.
struct Scratch {
  std::vector<short> ring;
  std::vector<uchar> map;
  std::vector<uchar*> stack;
};

}  // namespace

void Magnitudes(const short* dx, const short* dy, int cols, short* mag) {
  int j = 0;
#if CV_SIMD128
  for (; j + 8 <= cols; j += 8) {
    const cv::v_uint16x8 sum = cv::v_abs(cv::v_load(dx + j)) + cv::v_abs(cv::v_load(dy + j));
    cv::v_store(mag + j, cv::v_reinterpret_as_s16(sum));
  }
#endif
  for (; j < cols; ++j) mag[j] = static_cast<short>(std::abs(dx[j]) + std::abs(dy[j]));
}

CannyMap::CannyMap(cv::Size size, int low, int high, std::vector<uchar>& storage)
    : size_(size), step_(size.width + 2), low_(low), high_(high), map_(storage) {
  map_.assign(static_cast<size_t>(size.height + 2) * step_, kNoEdge);
}

void CannyMap::SuppressRow(int i, const short* dx, const short* dy, const short* prev,
                           const short* cur, const short* next, std::vector<uchar*>& stack) {
  MarkRow(dx, dy, {prev, cur, next}, size_.width, low_, high_, Row(i), stack);
}

void CannyMap::Spread(std::vector<uchar*>& stack) { Hysteresis(stack, step_); }

void CannyMap::WriteRows(int first, int last, cv::Mat& edges) {
  for (int i = first; i < last; ++i) EdgeRow(Row(i), size_.width, edges.ptr(i));
}

void CannyFromDerivatives(const cv::Mat& dx, const cv::Mat& dy, int low, int high, cv::Mat& edges) {
  CV_Assert(dx.type() == CV_16SC1 && dy.type() == CV_16SC1 && dx.size() == dy.size());
  edges.create(dx.size(), CV_8UC1);
  const int rows = dx.rows, cols = dx.cols, step = cols + 2;
  if (rows == 0 || cols == 0) return;
  // Three rows of magnitudes with a zero before and after each; outside the image is zero.
  // The buffers stay with the thread from call to call (assign keeps their memory).
  Scratch& scratch = ThreadScratch<Scratch>();
  std::vector<short>& ring = scratch.ring;
  std::vector<uchar*>& stack = scratch.stack;
  CannyMap map(dx.size(), low, high, scratch.map);
  ring.assign(3 * step, 0);
  stack.clear();
  short* prev = &ring[1];
  short* cur = &ring[step + 1];
  short* next = &ring[2 * step + 1];
  Magnitudes(dx.ptr<short>(0), dy.ptr<short>(0), cols, cur);
  for (int i = 0; i < rows; ++i) {
    if (i + 1 < rows) {
      Magnitudes(dx.ptr<short>(i + 1), dy.ptr<short>(i + 1), cols, next);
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
