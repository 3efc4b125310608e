// The vector code of SmoothedDerivativeRows: grey conversion, 3 x 3 Gaussian smoothing and the
// 3 x 3 Sobel derivatives, row by row, in OpenCV's universal intrinsics of the widest registers
// the including file is built for. Written once, compiled three times: eight 16-bit lanes in
// fast_paths.cc for any processor, sixteen in smoothed_derivatives_avx2.cc for AVX2,
// thirty-two in smoothed_derivatives_avx512.cc for AVX-512. Pure functions on the caller's
// buffers; any thread may call.
//
// Included by those files, and by smoothed_derivatives.cc for its types. So that no code
// compiled for AVX2 or AVX-512 can stand in for code of the other object (the linker keeps one copy
// of each inline function), everything here is a template on kLanes, and it calls no inline
// function of the standard library; OpenCV's own intrinsics live in a namespace of their
// instruction set.
//
// What the lanes rely on, and what guards each (tests in smoothed_derivatives_test.cc):
//  1. The grey weights sum to 1 in 1.15 fixed point and each fits a signed 16-bit product with
//     a pixel, so the dot products are exact and a grey value at most 255: the static_asserts
//     below, and SmoothedDerivatives.EqualsOpenCvOnEveryColourAndTheSteepestEdges.
//  2. The smoothing's sums (at most 16 x 255 + 8) fit in 16 bits unsigned, the derivatives
//     (at most 4 x 255 either way) in 16 bits signed: the static_asserts below.
//  3. The buffers' sizes (smoothed_derivatives.cc) cover every vector load and store:
//     SmoothedDerivatives.EqualsOpenCvOnNoiseOfManySizes (widths around every lane count, under
//     the sanitizers in CI too).
//  4. Each object built for its own register width: the static_assert on kLanes, and the ctests
//     DerivativesAvx2Object and DerivativesAvx512Object (avx2_object_test.sh).
// Every lane count is held to OpenCV's cvtColor, GaussianBlur and Sobel on every machine where
// they run (SmoothedDerivatives.EqualsOpenCv*).
#ifndef ANALYSIS_KERNELS_SMOOTHED_DERIVATIVE_LANES_H_
#define ANALYSIS_KERNELS_SMOOTHED_DERIVATIVE_LANES_H_

#include <cstdint>
#include <opencv2/core/hal/intrin.hpp>

namespace analysis {

/// The working rows the caller keeps (sizes in smoothed_derivatives.cc).
struct DerivativeBuffers {
  uchar* grey;
  uchar* smoothed;
  ushort* sums;
  short* columns;
};

/// The rows to differentiate and where to put them: the derivatives of rows first to last - 1
/// of a BGR frame, row r at dx and dy + (r - first) * step.
struct DerivativeRowsJob {
  const uchar* frame;
  size_t frame_step;
  int rows, cols, first, last;
  short* dx;
  short* dy;
  size_t step;
  DerivativeBuffers buffers;
};

/// The job in sixteen lanes; compiled for AVX2 (smoothed_derivatives_avx2.cc): only for
/// processors that have it.
void SmoothedDerivativeRowsInSixteenLanes(const DerivativeRowsJob& job);
/// The same in thirty-two lanes, compiled for AVX-512 (smoothed_derivatives_avx512.cc).
void SmoothedDerivativeRowsInThirtyTwoLanes(const DerivativeRowsJob& job);

namespace derivative_lanes {

// cv::cvtColor's weights from BGR to grey, in 1.15 fixed point, rounded half up.
constexpr int kGreyShift = 15;
constexpr short kBlueWeight = 3735, kGreenWeight = 19235, kRedWeight = 9798;
constexpr short kGreyRounding = 1 << (kGreyShift - 1);
static_assert(kBlueWeight + kGreenWeight + kRedWeight == 1 << kGreyShift, "weights sum to 1");
static_assert(16 * 255 + 8 <= UINT16_MAX && 4 * 255 <= INT16_MAX, "16-bit sums");

// One grey row from a BGR row. The frame comes from the decoding thread, mostly out of this
// core's caches, so the row ahead is fetched while this one is converted.
template <int kLanes>
void GreyRow(const uchar* bgr, int cols, uchar* grey, const uchar* ahead) {
  int j = 0;
  // Pairs of 16-bit products summed into 32 bits: blue with green, red with the rounding.
  const cv::v_int16 blue_green = cv::v_reinterpret_as_s16(
      cv::vx_setall_u32(static_cast<unsigned>(kGreenWeight) << 16 | kBlueWeight));
  const cv::v_int16 red_one = cv::v_reinterpret_as_s16(
      cv::vx_setall_u32(static_cast<unsigned>(kGreyRounding) << 16 | kRedWeight));
  const cv::v_int16 ones = cv::vx_setall_s16(1);
  const auto half = [&](const cv::v_uint16& b, const cv::v_uint16& g, const cv::v_uint16& r) {
    cv::v_int16 bg_low, bg_high, r_low, r_high;
    cv::v_zip(cv::v_reinterpret_as_s16(b), cv::v_reinterpret_as_s16(g), bg_low, bg_high);
    cv::v_zip(cv::v_reinterpret_as_s16(r), ones, r_low, r_high);
    const cv::v_int32 low = cv::v_dotprod(bg_low, blue_green) + cv::v_dotprod(r_low, red_one);
    const cv::v_int32 high = cv::v_dotprod(bg_high, blue_green) + cv::v_dotprod(r_high, red_one);
    return cv::v_pack(low >> kGreyShift, high >> kGreyShift);
  };
  for (; j + 2 * kLanes <= cols; j += 2 * kLanes) {
    __builtin_prefetch(ahead + 3 * j);
    __builtin_prefetch(ahead + 3 * j + 64);
    cv::v_uint8 b, g, r;
    cv::v_load_deinterleave(bgr + 3 * j, b, g, r);
    cv::v_uint16 b0, b1, g0, g1, r0, r1;
    cv::v_expand(b, b0, b1);
    cv::v_expand(g, g0, g1);
    cv::v_expand(r, r0, r1);
    cv::v_store(grey + j, cv::v_pack_u(half(b0, g0, r0), half(b1, g1, r1)));
  }
  for (; j < cols; ++j) {
    const uchar* pixel = bgr + 3 * j;
    grey[j] = static_cast<uchar>((pixel[0] * kBlueWeight + pixel[1] * kGreenWeight +
                                  pixel[2] * kRedWeight + kGreyRounding) >>
                                 kGreyShift);
  }
}

// One smoothed row from three grey rows, (1 2 1) down then across, rounded half up; out has a
// copy of its first and last pixels before and after them, as the Sobel step reads them. sums
// holds cols + 2.
template <int kLanes>
void SmoothRow(const uchar* above, const uchar* row, const uchar* below, int cols, ushort* sums,
               uchar* out) {
  ushort* const down = sums + 1;
  int j = 0;
  for (; j + 2 * kLanes <= cols; j += 2 * kLanes) {
    cv::v_uint16 a0, a1, r0, r1, b0, b1;
    cv::v_expand(cv::vx_load(above + j), a0, a1);
    cv::v_expand(cv::vx_load(row + j), r0, r1);
    cv::v_expand(cv::vx_load(below + j), b0, b1);
    cv::v_store(down + j, a0 + (r0 << 1) + b0);
    cv::v_store(down + j + kLanes, a1 + (r1 << 1) + b1);
  }
  for (; j < cols; ++j) down[j] = static_cast<ushort>(above[j] + 2 * row[j] + below[j]);
  down[-1] = down[0];
  down[cols] = down[cols - 1];
  j = 0;
  const cv::v_uint16 eight = cv::vx_setall_u16(8);
  const auto smooth = [&](int at) {
    return (cv::vx_load(down + at - 1) + (cv::vx_load(down + at) << 1) +
            cv::vx_load(down + at + 1) + eight) >>
           4;
  };
  for (; j + 2 * kLanes <= cols; j += 2 * kLanes) {
    cv::v_store(out + 1 + j, cv::v_pack(smooth(j), smooth(j + kLanes)));
  }
  for (; j < cols; ++j) {
    out[1 + j] = static_cast<uchar>((down[j - 1] + 2 * down[j] + down[j + 1] + 8) >> 4);
  }
  out[0] = out[1];
  out[cols + 1] = out[cols];
}

// One row of both derivatives from three smoothed rows with their copied border pixels.
// columns holds 2 (cols + 2).
template <int kLanes>
void DerivativeRow(const uchar* above, const uchar* row, const uchar* below, int cols,
                   short* columns, short* dx, short* dy) {
  // Down each column: the (1 2 1) sum for dx, the (-1 0 1) difference for dy.
  short* const sum = columns;
  short* const difference = sum + cols + 2;
  int j = 0;
  for (; j + 2 * kLanes <= cols + 2; j += 2 * kLanes) {
    cv::v_uint16 a0, a1, r0, r1, b0, b1;
    cv::v_expand(cv::vx_load(above + j), a0, a1);
    cv::v_expand(cv::vx_load(row + j), r0, r1);
    cv::v_expand(cv::vx_load(below + j), b0, b1);
    cv::v_store(sum + j, cv::v_reinterpret_as_s16(a0 + (r0 << 1) + b0));
    cv::v_store(sum + j + kLanes, cv::v_reinterpret_as_s16(a1 + (r1 << 1) + b1));
    cv::v_store(difference + j, cv::v_reinterpret_as_s16(b0) - cv::v_reinterpret_as_s16(a0));
    cv::v_store(difference + j + kLanes,
                cv::v_reinterpret_as_s16(b1) - cv::v_reinterpret_as_s16(a1));
  }
  for (; j < cols + 2; ++j) {
    sum[j] = static_cast<short>(above[j] + 2 * row[j] + below[j]);
    difference[j] = static_cast<short>(below[j] - above[j]);
  }
  j = 0;
  for (; j + kLanes <= cols; j += kLanes) {
    cv::v_store(dx + j, cv::vx_load(sum + j + 2) - cv::vx_load(sum + j));
    cv::v_store(dy + j, cv::vx_load(difference + j) + (cv::vx_load(difference + j + 1) << 1) +
                            cv::vx_load(difference + j + 2));
  }
  for (; j < cols; ++j) {
    dx[j] = static_cast<short>(sum[j + 2] - sum[j]);
    dy[j] = static_cast<short>(difference[j] + 2 * difference[j + 1] + difference[j + 2]);
  }
}

template <int kLanes>
void Rows(const DerivativeRowsJob& job) {
  static_assert(kLanes == cv::v_uint16::nlanes, "built for another register width");
  const int rows = job.rows, cols = job.cols, padded = cols + 2;
  // Every step replicates its input's border: a row outside the image is the nearest inside.
  const auto inside = [rows](int row) { return row < 0 ? 0 : row >= rows ? rows - 1 : row; };
  const int grey_first = inside(job.first - 2), grey_last = inside(job.last + 1);
  const int smooth_first = inside(job.first - 1), smooth_last = inside(job.last);
  const auto grey_row = [&](int row) {
    return job.buffers.grey + static_cast<size_t>(inside(row) - grey_first) * cols;
  };
  const auto smoothed_row = [&](int row) {
    return job.buffers.smoothed + static_cast<size_t>(inside(row) - smooth_first) * padded;
  };
  for (int row = grey_first; row <= grey_last; ++row) {
    GreyRow<kLanes>(job.frame + row * job.frame_step, cols, grey_row(row),
                    job.frame + (row + 2 < grey_last ? row + 2 : grey_last) * job.frame_step);
  }
  for (int row = smooth_first; row <= smooth_last; ++row) {
    SmoothRow<kLanes>(grey_row(row - 1), grey_row(row), grey_row(row + 1), cols, job.buffers.sums,
                      smoothed_row(row));
  }
  for (int row = job.first; row < job.last; ++row) {
    const size_t at = (row - job.first) * job.step;
    DerivativeRow<kLanes>(smoothed_row(row - 1), smoothed_row(row), smoothed_row(row + 1), cols,
                          job.buffers.columns, job.dx + at, job.dy + at);
  }
}

}  // namespace derivative_lanes

}  // namespace analysis

#endif  // ANALYSIS_KERNELS_SMOOTHED_DERIVATIVE_LANES_H_
