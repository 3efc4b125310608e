// The vector code of Canny's second stage (canny_edges.h): magnitudes, non-maximum suppression
// and the edge image, row by row, in OpenCV's universal intrinsics of the widest registers the
// including file is built for. Written once, compiled three times: eight 16-bit lanes in
// fast_paths.cc for any processor, sixteen in canny_edges_avx2.cc for AVX2, thirty-two in
// canny_edges_avx512.cc for AVX-512. Pure functions on the caller's buffers; any thread may
// call.
//
// Included by those files, and by canny_edges.cc for its types; built as
// smoothed_derivative_lanes.h is: everything here is a template on kLanes and calls no inline
// function of the standard library.
//
// What the lanes rely on, and what guards each (tests in canny_edges_test.cc):
//  1. Derivatives within +-kLargestDerivative, so that |dx| + |dy| fits in 16 bits and the
//     direction test's products in 32: the static_asserts below, and
//     Magnitudes.AddsTheLargestDerivativesWithoutOverflow.
//  2. low and high under 2^15, as they are compared in 16 bits: the callers pass constants
//     (edge_stage.cc, quadrilaterals.cc).
//  3. The magnitude rows readable one element past each end, and the map a byte past its last
//     row: CannyFromDerivatives.EqualsOpenCvsCannyOnNoiseOfManySizes (widths around every lane
//     count, under the sanitizers in CI too).
//  4. Each object built for its own register width: the static_asserts on kLanes, and the ctests
//     CannyAvx2Object and CannyAvx512Object (avx2_object_test.sh).
// Every lane count is held to cv::Canny on every machine where they run
// (CannyFromDerivatives.EqualsOpenCvsCanny*).
#ifndef ANALYSIS_KERNELS_CANNY_LANES_H_
#define ANALYSIS_KERNELS_CANNY_LANES_H_

#include <cstdint>
#include <opencv2/core/hal/intrin.hpp>

namespace analysis {

/// The three magnitude rows around the row being suppressed, each readable one element before
/// its first and after its last.
struct MagnitudeRows {
  const short* prev;
  const short* cur;
  const short* next;
};

/// One row to suppress: its derivatives and magnitudes, thresholds, the map row to mark, and
/// room for a pointer to every strong peak.
struct SuppressionJob {
  const short* dx;
  const short* dy;
  MagnitudeRows rows;
  int cols, low, high;
  uchar* map;
  uchar** strong;
};

// The entry points in sixteen lanes; compiled for AVX2 (canny_edges_avx2.cc): only for
// processors that have it. MarkRowInSixteenLanes returns how many strong peaks it listed.
void MagnitudesInSixteenLanes(const short* dx, const short* dy, int cols, short* mag);
int MarkRowInSixteenLanes(const SuppressionJob& job);
void EdgeRowInSixteenLanes(const uchar* map, int cols, uchar* edges);
// The same in thirty-two lanes, compiled for AVX-512 (canny_edges_avx512.cc).
void MagnitudesInThirtyTwoLanes(const short* dx, const short* dy, int cols, short* mag);
int MarkRowInThirtyTwoLanes(const SuppressionJob& job);
void EdgeRowInThirtyTwoLanes(const uchar* map, int cols, uchar* edges);

namespace canny_lanes {

// tan(22.5 degrees) in 1.15 fixed point, the bound between the gradient's four directions.
constexpr int kTg22 = 13573;

// The largest derivative of a 3 x 3 or 5 x 5 Sobel of an 8-bit image: 48 x 255.
constexpr int kLargestDerivative = 12240;
static_assert(2 * kLargestDerivative <= INT16_MAX, "magnitudes fit in 16 bits");
static_assert((int64_t{kLargestDerivative} << 15) <= INT32_MAX &&
                  int64_t{kLargestDerivative} * (kTg22 + (1 << 16)) <= INT32_MAX,
              "the direction test fits in 32 bits");

// A pixel of the map: outside any edge, possibly on one (a weak peak), or on one.
constexpr uchar kNoEdge = 1, kWeak = 0, kEdge = 2;

// L1 magnitudes of one row of derivatives.
template <int kLanes>
void Magnitudes(const short* dx, const short* dy, int cols, short* mag) {
  static_assert(kLanes == cv::v_int16::nlanes, "built for another register width");
  int j = 0;
  for (; j + kLanes <= cols; j += kLanes) {
    const cv::v_uint16 sum = cv::v_abs(cv::vx_load(dx + j)) + cv::v_abs(cv::vx_load(dy + j));
    cv::v_store(mag + j, cv::v_reinterpret_as_s16(sum));
  }
  for (; j < cols; ++j) {
    mag[j] = static_cast<short>((dx[j] < 0 ? -dx[j] : dx[j]) + (dy[j] < 0 ? -dy[j] : dy[j]));
  }
}

// 255 where the map holds an edge, 0 elsewhere.
template <int kLanes>
void EdgeRow(const uchar* map, int cols, uchar* edges) {
  static_assert(kLanes == cv::v_int16::nlanes, "built for another register width");
  int j = 0;
  const cv::v_uint8 edge = cv::vx_setall_u8(kEdge);
  for (; j + 2 * kLanes <= cols; j += 2 * kLanes) {
    cv::v_store(edges + j, cv::vx_load(map + j) == edge);
  }
  for (; j < cols; ++j) edges[j] = map[j] == kEdge ? 255 : 0;
}

// True when m is the largest of its two neighbours across the edge, the direction taken from the
// gradient (xs, ys) in the same fixed-point test and tie rules as OpenCV's Canny.
template <int kLanes>
bool IsPeak(int m, int xs, int ys, const MagnitudeRows& r, int j) {
  const int x = xs < 0 ? -xs : xs, y = (ys < 0 ? -ys : ys) << 15;
  const int tg22x = x * kTg22;
  if (y < tg22x) return m > r.cur[j - 1] && m >= r.cur[j + 1];
  if (y > tg22x + (x << 16)) return m > r.prev[j] && m >= r.next[j];
  const int s = (xs ^ ys) < 0 ? -1 : 1;
  return m > r.prev[j - s] && m > r.next[j + s];
}

// IsPeak for kLanes pixels at once, as a mask.
template <int kLanes>
[[gnu::always_inline]] inline cv::v_int16 PeakMask(const short* dx, const short* dy,
                                                   const MagnitudeRows& r, int j) {
  const cv::v_int16 xs = cv::vx_load(dx + j), ys = cv::vx_load(dy + j);
  const cv::v_int16 x = cv::v_reinterpret_as_s16(cv::v_abs(xs));
  const cv::v_int16 y = cv::v_reinterpret_as_s16(cv::v_abs(ys));
  cv::v_int32 tg22_lo, tg22_hi, x_lo, x_hi, y_lo, y_hi;
  cv::v_mul_expand(x, cv::vx_setall_s16(kTg22), tg22_lo, tg22_hi);
  cv::v_expand(x, x_lo, x_hi);
  cv::v_expand(y, y_lo, y_hi);
  y_lo = cv::v_shl<15>(y_lo);
  y_hi = cv::v_shl<15>(y_hi);
  const cv::v_int16 across = cv::v_pack(y_lo < tg22_lo, y_hi < tg22_hi);
  const cv::v_int16 along =
      cv::v_pack(y_lo > tg22_lo + cv::v_shl<16>(x_lo), y_hi > tg22_hi + cv::v_shl<16>(x_hi));
  const cv::v_int16 falling = (xs ^ ys) < cv::vx_setzero_s16();
  const cv::v_int16 prev_diag =
      cv::v_select(falling, cv::vx_load(r.prev + j + 1), cv::vx_load(r.prev + j - 1));
  const cv::v_int16 next_diag =
      cv::v_select(falling, cv::vx_load(r.next + j - 1), cv::vx_load(r.next + j + 1));
  const cv::v_int16 a = cv::v_select(across, cv::vx_load(r.cur + j - 1),
                                     cv::v_select(along, cv::vx_load(r.prev + j), prev_diag));
  const cv::v_int16 b = cv::v_select(across, cv::vx_load(r.cur + j + 1),
                                     cv::v_select(along, cv::vx_load(r.next + j), next_diag));
  const cv::v_int16 m = cv::vx_load(r.cur + j);
  // Ties on the far side count as peaks, except along a diagonal.
  const cv::v_int16 beats_b = cv::v_select(across | along, m >= b, m > b);
  return (m > a) & beats_b;
}

// Marks the peaks of one row in the map: weak above low, edge (and listed) above high.
template <int kLanes>
int MarkRow(const SuppressionJob& job) {
  static_assert(kLanes == cv::v_int16::nlanes, "built for another register width");
  const MagnitudeRows& rows = job.rows;
  uchar* const map = job.map;
  int strong_count = 0, j = 0;
  const cv::v_int16 low = cv::vx_setall_s16(static_cast<short>(job.low));
  const cv::v_int16 high = cv::vx_setall_s16(static_cast<short>(job.high));
  const cv::v_int16 one = cv::vx_setall_s16(kNoEdge);
  for (; j + kLanes <= job.cols; j += kLanes) {
    const cv::v_int16 m = cv::vx_load(rows.cur + j);
    const cv::v_int16 peak = PeakMask<kLanes>(job.dx, job.dy, rows, j) & (m > low);
    const cv::v_int16 strong = peak & (m > high);
    // 1 outside, 0 for a weak peak, 2 for a strong one (masks are -1).
    cv::v_pack_store(reinterpret_cast<schar*>(map + j), one + peak - (strong + strong));
    // Unsigned: in thirty-two lanes the last lane's bit is the sign bit.
    for (unsigned bits = static_cast<unsigned>(cv::v_signmask(strong)); bits; bits &= bits - 1) {
      job.strong[strong_count++] = map + j + __builtin_ctz(bits);
    }
  }
  for (; j < job.cols; ++j) {
    const int m = rows.cur[j];
    if (m <= job.low || !IsPeak<kLanes>(m, job.dx[j], job.dy[j], rows, j)) continue;
    if (m > job.high) {
      map[j] = kEdge;
      job.strong[strong_count++] = map + j;
    } else {
      map[j] = kWeak;
    }
  }
  return strong_count;
}

}  // namespace canny_lanes

}  // namespace analysis

#endif  // ANALYSIS_KERNELS_CANNY_LANES_H_
