// The vector code of Sobel5x5 (sobel5.h): one row of 5 x 5 derivatives from five source rows,
// in OpenCV's universal intrinsics of the widest registers the including file is built for.
// Written once, compiled three times, as canny_lanes.h is: eight 16-bit lanes in fast_paths.cc
// for any processor, sixteen in sobel5_avx2.cc for AVX2, thirty-two in sobel5_avx512.cc for
// AVX-512. Pure functions on the caller's buffers; any thread may call.
//
// Included by those files, and by sobel5.cc for its types; everything here is a template on
// kLanes and calls no inline function of the standard library.
//
// What the lanes rely on, and what guards each (tests in sobel5_test.cc):
//  1. Every sum of a 5 x 5 Sobel of 8-bit pixels fits in 16 bits signed (at most 48 x 255
//     either way): Sobel5x5.EqualsOpenCvsSobelAtTheExtremes.
//  2. smooth and deriv hold two elements before and after the row, which the row fills:
//     Sobel5x5.EqualsOpenCvsSobelOnNoiseOfManySizes (widths around every lane count, under the
//     sanitizers in CI too).
//  3. Each object built for its own register width: the static_assert on kLanes, and the ctests
//     Sobel5Avx2Object and Sobel5Avx512Object (avx2_object_test.sh).
// Every lane count is held to cv::Sobel on every machine where it runs.
#ifndef ANALYSIS_KERNELS_SOBEL5_LANES_H_
#define ANALYSIS_KERNELS_SOBEL5_LANES_H_

#include <opencv2/core/hal/intrin.hpp>

namespace analysis {

/// One row of derivatives: the five source rows around it (replicated past the image), the
/// width, two rows of width + 4 working elements, and the two output rows.
struct Sobel5RowJob {
  const uchar* rows[5];
  int width;
  short* smooth;
  short* deriv;
  short* dx;
  short* dy;
};

// The row in sixteen and thirty-two lanes; compiled for AVX2 (sobel5_avx2.cc) and AVX-512
// (sobel5_avx512.cc): only for processors that have them.
void Sobel5RowInSixteenLanes(const Sobel5RowJob& job);
void Sobel5RowInThirtyTwoLanes(const Sobel5RowJob& job);

namespace sobel5_lanes {

// Per column of five rows: the smoothing [1 4 6 4 1] and the derivative [-1 -2 0 2 1].
template <int kLanes>
void VerticalPass(const uchar* const r[5], int width, short* smooth, short* deriv) {
  int x = 0;
  for (; x + 2 * kLanes <= width; x += 2 * kLanes) {
    cv::v_int16 lo[5], hi[5];
    for (int k = 0; k < 5; ++k) {
      cv::v_uint16 l, h;
      cv::v_expand(cv::vx_load(r[k] + x), l, h);
      lo[k] = cv::v_reinterpret_as_s16(l);
      hi[k] = cv::v_reinterpret_as_s16(h);
    }
    for (int half = 0; half < 2; ++half) {
      const cv::v_int16* v = half ? hi : lo;
      const cv::v_int16 outer = v[0] + v[4], inner = v[1] + v[3];
      const cv::v_int16 s = outer + cv::v_shl<2>(inner) + cv::v_shl<2>(v[2]) + (v[2] + v[2]);
      const cv::v_int16 d = (v[4] - v[0]) + cv::v_shl<1>(v[3] - v[1]);
      cv::v_store(smooth + x + kLanes * half, s);
      cv::v_store(deriv + x + kLanes * half, d);
    }
  }
  for (; x < width; ++x) {
    const int a = r[0][x], b = r[1][x], c = r[2][x], d = r[3][x], e = r[4][x];
    smooth[x] = static_cast<short>(a + 4 * b + 6 * c + 4 * d + e);
    deriv[x] = static_cast<short>(e - a + 2 * (d - b));
  }
}

// Copies the first and last element of the row into the two places on either side.
template <int kLanes>
void ReplicateEnds(short* row, int width) {
  row[-2] = row[-1] = row[0];
  row[width] = row[width + 1] = row[width - 1];
}

// Along the row: dx is the derivative of the smoothed columns, dy the smoothing of the column
// derivatives. smooth and deriv have two replicated elements before and after the row.
template <int kLanes>
void HorizontalPass(const short* s, const short* d, int width, short* dx, short* dy) {
  int x = 0;
  for (; x + kLanes <= width; x += kLanes) {
    const cv::v_int16 s0 = cv::vx_load(s + x - 2), s1 = cv::vx_load(s + x - 1);
    const cv::v_int16 s3 = cv::vx_load(s + x + 1), s4 = cv::vx_load(s + x + 2);
    cv::v_store(dx + x, (s4 - s0) + cv::v_shl<1>(s3 - s1));
    const cv::v_int16 d0 = cv::vx_load(d + x - 2), d1 = cv::vx_load(d + x - 1);
    const cv::v_int16 d2 = cv::vx_load(d + x), d3 = cv::vx_load(d + x + 1);
    const cv::v_int16 d4 = cv::vx_load(d + x + 2);
    cv::v_store(dy + x, (d0 + d4) + cv::v_shl<2>(d1 + d3) + cv::v_shl<2>(d2) + (d2 + d2));
  }
  for (; x < width; ++x) {
    dx[x] = static_cast<short>(s[x + 2] - s[x - 2] + 2 * (s[x + 1] - s[x - 1]));
    dy[x] = static_cast<short>(d[x - 2] + d[x + 2] + 4 * (d[x - 1] + d[x + 1]) + 6 * d[x]);
  }
}

template <int kLanes>
void Row(const Sobel5RowJob& job) {
  static_assert(kLanes == cv::v_int16::nlanes, "built for another register width");
  short* const smooth = job.smooth + 2;
  short* const deriv = job.deriv + 2;
  VerticalPass<kLanes>(job.rows, job.width, smooth, deriv);
  ReplicateEnds<kLanes>(smooth, job.width);
  ReplicateEnds<kLanes>(deriv, job.width);
  HorizontalPass<kLanes>(smooth, deriv, job.width, job.dx, job.dy);
}

}  // namespace sobel5_lanes

}  // namespace analysis

#endif  // ANALYSIS_KERNELS_SOBEL5_LANES_H_
