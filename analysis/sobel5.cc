#include "analysis/sobel5.h"

#include <algorithm>
#include <opencv2/core/hal/intrin.hpp>
#include <vector>

namespace {

// Per column of five rows: the smoothing [1 4 6 4 1] and the derivative [-1 -2 0 2 1].
void VerticalPass(const uchar* const r[5], int width, short* smooth, short* deriv) {
  int x = 0;
#if CV_SIMD128
  for (; x + 16 <= width; x += 16) {
    cv::v_int16x8 lo[5], hi[5];
    for (int k = 0; k < 5; ++k) {
      cv::v_uint16x8 l, h;
      cv::v_expand(cv::v_load(r[k] + x), l, h);
      lo[k] = cv::v_reinterpret_as_s16(l);
      hi[k] = cv::v_reinterpret_as_s16(h);
    }
    for (int half = 0; half < 2; ++half) {
      const cv::v_int16x8* v = half ? hi : lo;
      const cv::v_int16x8 outer = v[0] + v[4], inner = v[1] + v[3];
      const cv::v_int16x8 s = outer + cv::v_shl<2>(inner) + cv::v_shl<2>(v[2]) + (v[2] + v[2]);
      const cv::v_int16x8 d = (v[4] - v[0]) + cv::v_shl<1>(v[3] - v[1]);
      cv::v_store(smooth + x + 8 * half, s);
      cv::v_store(deriv + x + 8 * half, d);
    }
  }
#endif
  for (; x < width; ++x) {
    const int a = r[0][x], b = r[1][x], c = r[2][x], d = r[3][x], e = r[4][x];
    smooth[x] = static_cast<short>(a + 4 * b + 6 * c + 4 * d + e);
    deriv[x] = static_cast<short>(e - a + 2 * (d - b));
  }
}

// Along the row: dx is the derivative of the smoothed columns, dy the smoothing of the column
// derivatives. smooth and deriv have two replicated elements before and after the row.
void HorizontalPass(const short* s, const short* d, int width, short* dx, short* dy) {
  int x = 0;
#if CV_SIMD128
  for (; x + 8 <= width; x += 8) {
    const cv::v_int16x8 s0 = cv::v_load(s + x - 2), s1 = cv::v_load(s + x - 1);
    const cv::v_int16x8 s3 = cv::v_load(s + x + 1), s4 = cv::v_load(s + x + 2);
    cv::v_store(dx + x, (s4 - s0) + cv::v_shl<1>(s3 - s1));
    const cv::v_int16x8 d0 = cv::v_load(d + x - 2), d1 = cv::v_load(d + x - 1);
    const cv::v_int16x8 d2 = cv::v_load(d + x), d3 = cv::v_load(d + x + 1);
    const cv::v_int16x8 d4 = cv::v_load(d + x + 2);
    cv::v_store(dy + x, (d0 + d4) + cv::v_shl<2>(d1 + d3) + cv::v_shl<2>(d2) + (d2 + d2));
  }
#endif
  for (; x < width; ++x) {
    dx[x] = static_cast<short>(s[x + 2] - s[x - 2] + 2 * (s[x + 1] - s[x - 1]));
    dy[x] = static_cast<short>(d[x - 2] + d[x + 2] + 4 * (d[x - 1] + d[x + 1]) + 6 * d[x]);
  }
}

// Copies the first and last element of the row into the two places on either side.
void ReplicateEnds(short* row, int width) {
  row[-2] = row[-1] = row[0];
  row[width] = row[width + 1] = row[width - 1];
}

}  // namespace

void Sobel5x5(const cv::Mat& src, cv::Mat& dx, cv::Mat& dy) {
  CV_Assert(src.type() == CV_8UC1);
  dx.create(src.size(), CV_16SC1);
  dy.create(src.size(), CV_16SC1);
  const int width = src.cols, height = src.rows;
  if (width == 0 || height == 0) return;
  std::vector<short> smooth(width + 4), deriv(width + 4);
  for (int y = 0; y < height; ++y) {
    const uchar* rows[5];
    for (int k = 0; k < 5; ++k) rows[k] = src.ptr(std::clamp(y + k - 2, 0, height - 1));
    VerticalPass(rows, width, smooth.data() + 2, deriv.data() + 2);
    ReplicateEnds(smooth.data() + 2, width);
    ReplicateEnds(deriv.data() + 2, width);
    HorizontalPass(smooth.data() + 2, deriv.data() + 2, width, dx.ptr<short>(y), dy.ptr<short>(y));
  }
}
