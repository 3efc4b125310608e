#include "analysis/smoothed_derivatives.h"

#include <algorithm>
#include <opencv2/core/hal/intrin.hpp>
#include <vector>

#include "analysis/thread_scratch.h"

namespace {

// cv::cvtColor's weights from BGR to grey, in 1.15 fixed point, rounded half up.
constexpr int kGreyShift = 15;
constexpr short kBlueWeight = 3735, kGreenWeight = 19235, kRedWeight = 9798;
constexpr short kGreyRounding = 1 << (kGreyShift - 1);

void GreyRow(const uchar* bgr, int cols, uchar* grey) {
  int j = 0;
#if CV_SIMD128
  // Pairs of 16-bit products summed into 32 bits: blue with green, red with the rounding.
  const cv::v_int16x8 blue_green(kBlueWeight, kGreenWeight, kBlueWeight, kGreenWeight, kBlueWeight,
                                 kGreenWeight, kBlueWeight, kGreenWeight);
  const cv::v_int16x8 red_one(kRedWeight, kGreyRounding, kRedWeight, kGreyRounding, kRedWeight,
                              kGreyRounding, kRedWeight, kGreyRounding);
  const cv::v_int16x8 ones = cv::v_setall_s16(1);
  const auto eight = [&](const cv::v_uint16x8& b, const cv::v_uint16x8& g,
                         const cv::v_uint16x8& r) {
    cv::v_int16x8 bg_low, bg_high, r_low, r_high;
    cv::v_zip(cv::v_reinterpret_as_s16(b), cv::v_reinterpret_as_s16(g), bg_low, bg_high);
    cv::v_zip(cv::v_reinterpret_as_s16(r), ones, r_low, r_high);
    const cv::v_int32x4 low = cv::v_dotprod(bg_low, blue_green) + cv::v_dotprod(r_low, red_one);
    const cv::v_int32x4 high = cv::v_dotprod(bg_high, blue_green) + cv::v_dotprod(r_high, red_one);
    return cv::v_pack(low >> kGreyShift, high >> kGreyShift);
  };
  for (; j + 16 <= cols; j += 16) {
    cv::v_uint8x16 b, g, r;
    cv::v_load_deinterleave(bgr + 3 * j, b, g, r);
    cv::v_uint16x8 b0, b1, g0, g1, r0, r1;
    cv::v_expand(b, b0, b1);
    cv::v_expand(g, g0, g1);
    cv::v_expand(r, r0, r1);
    cv::v_store(grey + j, cv::v_pack_u(eight(b0, g0, r0), eight(b1, g1, r1)));
  }
#endif
  for (; j < cols; ++j) {
    const uchar* pixel = bgr + 3 * j;
    grey[j] = static_cast<uchar>((pixel[0] * kBlueWeight + pixel[1] * kGreenWeight +
                                  pixel[2] * kRedWeight + kGreyRounding) >>
                                 kGreyShift);
  }
}

// One smoothed row from three grey rows, (1 2 1) down then across, rounded half up; out has a
// copy of its first and last pixels before and after them, as the Sobel step reads them.
void SmoothRow(const uchar* above, const uchar* row, const uchar* below, int cols,
               std::vector<ushort>& sums, uchar* out) {
  sums.resize(cols + 2);
  ushort* const down = &sums[1];
  int j = 0;
#if CV_SIMD128
  for (; j + 16 <= cols; j += 16) {
    cv::v_uint16x8 a0, a1, r0, r1, b0, b1;
    cv::v_expand(cv::v_load(above + j), a0, a1);
    cv::v_expand(cv::v_load(row + j), r0, r1);
    cv::v_expand(cv::v_load(below + j), b0, b1);
    cv::v_store(down + j, a0 + (r0 << 1) + b0);
    cv::v_store(down + j + 8, a1 + (r1 << 1) + b1);
  }
#endif
  for (; j < cols; ++j) down[j] = static_cast<ushort>(above[j] + 2 * row[j] + below[j]);
  down[-1] = down[0];
  down[cols] = down[cols - 1];
  j = 0;
#if CV_SIMD128
  const cv::v_uint16x8 half = cv::v_setall_u16(8);
  const auto eight = [&](int at) {
    return (cv::v_load(down + at - 1) + (cv::v_load(down + at) << 1) + cv::v_load(down + at + 1) +
            half) >>
           4;
  };
  for (; j + 16 <= cols; j += 16) cv::v_store(out + 1 + j, cv::v_pack(eight(j), eight(j + 8)));
#endif
  for (; j < cols; ++j) {
    out[1 + j] = static_cast<uchar>((down[j - 1] + 2 * down[j] + down[j + 1] + 8) >> 4);
  }
  out[0] = out[1];
  out[cols + 1] = out[cols];
}

// One row of both derivatives from three smoothed rows with their copied border pixels.
void DerivativeRow(const uchar* above, const uchar* row, const uchar* below, int cols,
                   std::vector<short>& columns, short* dx, short* dy) {
  // Down each column: the (1 2 1) sum for dx, the (-1 0 1) difference for dy.
  columns.resize(2 * (cols + 2));
  short* const sum = columns.data();
  short* const difference = sum + cols + 2;
  int j = 0;
#if CV_SIMD128
  for (; j + 16 <= cols + 2; j += 16) {
    cv::v_uint16x8 a0, a1, r0, r1, b0, b1;
    cv::v_expand(cv::v_load(above + j), a0, a1);
    cv::v_expand(cv::v_load(row + j), r0, r1);
    cv::v_expand(cv::v_load(below + j), b0, b1);
    cv::v_store(sum + j, cv::v_reinterpret_as_s16(a0 + (r0 << 1) + b0));
    cv::v_store(sum + j + 8, cv::v_reinterpret_as_s16(a1 + (r1 << 1) + b1));
    cv::v_store(difference + j, cv::v_reinterpret_as_s16(b0) - cv::v_reinterpret_as_s16(a0));
    cv::v_store(difference + j + 8, cv::v_reinterpret_as_s16(b1) - cv::v_reinterpret_as_s16(a1));
  }
#endif
  for (; j < cols + 2; ++j) {
    sum[j] = static_cast<short>(above[j] + 2 * row[j] + below[j]);
    difference[j] = static_cast<short>(below[j] - above[j]);
  }
  j = 0;
#if CV_SIMD128
  for (; j + 8 <= cols; j += 8) {
    cv::v_store(dx + j, cv::v_load(sum + j + 2) - cv::v_load(sum + j));
    cv::v_store(dy + j, cv::v_load(difference + j) + (cv::v_load(difference + j + 1) << 1) +
                            cv::v_load(difference + j + 2));
  }
#endif
  for (; j < cols; ++j) {
    dx[j] = static_cast<short>(sum[j + 2] - sum[j]);
    dy[j] = static_cast<short>(difference[j] + 2 * difference[j + 1] + difference[j + 2]);
  }
}

// The rows of a run, kept by its thread from frame to frame.
struct Scratch {
  std::vector<uchar> grey, smoothed;
  std::vector<ushort> sums;
  std::vector<short> columns;
};

}  // namespace

void SmoothedDerivativeRows(const cv::Mat& frame, int first, int last, short* dx, short* dy,
                            size_t step) {
  CV_Assert(frame.type() == CV_8UC3 && 0 <= first && first <= last && last <= frame.rows);
  const int rows = frame.rows, cols = frame.cols, padded = cols + 2;
  if (first == last || cols == 0) return;
  // Every step replicates its input's border: a row outside the image is the nearest inside.
  const auto inside = [rows](int row) { return std::min(std::max(row, 0), rows - 1); };
  const int grey_first = inside(first - 2), grey_last = inside(last + 1);
  const int smooth_first = inside(first - 1), smooth_last = inside(last);
  Scratch& scratch = ThreadScratch<Scratch>();
  std::vector<uchar>& grey = scratch.grey;
  std::vector<uchar>& smoothed = scratch.smoothed;
  std::vector<ushort>& sums = scratch.sums;
  std::vector<short>& columns = scratch.columns;
  grey.resize(static_cast<size_t>(grey_last - grey_first + 1) * cols);
  smoothed.resize(static_cast<size_t>(smooth_last - smooth_first + 1) * padded);
  const auto grey_row = [&](int row) {
    return &grey[static_cast<size_t>(inside(row) - grey_first) * cols];
  };
  const auto smoothed_row = [&](int row) {
    return &smoothed[static_cast<size_t>(inside(row) - smooth_first) * padded];
  };
  for (int row = grey_first; row <= grey_last; ++row) GreyRow(frame.ptr(row), cols, grey_row(row));
  for (int row = smooth_first; row <= smooth_last; ++row) {
    SmoothRow(grey_row(row - 1), grey_row(row), grey_row(row + 1), cols, sums, smoothed_row(row));
  }
  for (int row = first; row < last; ++row) {
    const size_t at = (row - first) * step;
    DerivativeRow(smoothed_row(row - 1), smoothed_row(row), smoothed_row(row + 1), cols, columns,
                  dx + at, dy + at);
  }
}
