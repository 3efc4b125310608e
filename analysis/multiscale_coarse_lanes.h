// The vector code of the multi-scale transform's coarse stage: pixels' votes along their
// sinusoids, kLanes pixels side by side in the lanes of a GCC vector. Written once, compiled
// twice: four lanes in multiscale_coarse.cc for any amd64 processor, eight lanes in
// multiscale_coarse_avx2.cc for AVX2 (without FMA, so that every product and sum is rounded as
// in the four lanes). Pure functions on the caller's buffers; any thread may call.
//
// Included by those two files only. So that no code compiled for AVX2 can stand in for code of
// the four-lane object (the linker keeps one copy of each inline function), everything here is
// a template on kLanes, and it calls no inline function of the standard library.
#ifndef ANALYSIS_MULTISCALE_COARSE_LANES_H_
#define ANALYSIS_MULTISCALE_COARSE_LANES_H_

#include <math.h>

#include <opencv2/core.hpp>

#include "analysis/multiscale_steps.h"

#if defined(__AVX2__) || defined(__SSE2__)
#include <immintrin.h>
#endif

/// The state of a pixel's sinusoid, with HoughLinesSDiv's names.
struct Sinusoid {
  float r0, phi, phi1, theta_it, scale_factor;
  int halftn, ti0;
};

/// Votes of the count sinusoids of v into caccum (cells cells, column by column: see
/// ByColumns), eight side by side; compiled for AVX2 (multiscale_coarse_avx2.cc): only for
/// processors that have it.
void VoteSinusoidsInEightLanes(const Sinusoid* v, int count, const Steps& s, uchar* caccum,
                               int cells);

// Each pixel votes as HoughLinesSDiv's first stage has it: from its polar position (r, t) one
// vote in cell ti0 of row 0, then along phi = theta_it - pi/2, phi + theta_it, ... (float
// sums) one vote in row (int)(r0 cos(phi)), column cvFloor(phi1), once per run of one cell.
// Votes skipped where OpenCV asserts (see multiscale_hough.cc).
//
// The cosine comes from a polynomial rather than the library's cosf; the row (int)(r0 cos(phi))
// is the same whenever the polynomial's r0 cos(phi), give or take a margin larger than both
// functions' errors, lies between the same two integers; when it does not (a few votes in a
// thousand), the lane takes the library's cosf as OpenCV does.
namespace coarse_lanes {

/// The vectors of floats and ints of each lane count (GCC takes a vector size that depends on a
/// template argument for none, hence one specialisation per count).
template <int kLanes>
struct Vectors;
template <>
struct Vectors<4> {
  using Floats = float __attribute__((vector_size(16)));
  using Ints = int __attribute__((vector_size(16)));
};
template <>
struct Vectors<8> {
  using Floats = float __attribute__((vector_size(32)));
  using Ints = int __attribute__((vector_size(32)));
};
template <int kLanes>
using Floats = typename Vectors<kLanes>::Floats;
template <int kLanes>
using Ints = typename Vectors<kLanes>::Ints;

/// Within the polynomial's range its value lies within 1.6e-7 of glibc's cosf for every float
/// (checked over all of them); rows are taken from it only this far (2^-18 r0) from an integer.
constexpr float kPolynomialRange = 1.6f;
constexpr float kMargin = 1.0f / (1 << 18);

/// cos(x) for |x| <= 1.6 by its Taylor series up to x^14.
template <int kLanes>
Floats<kLanes> Cosine(Floats<kLanes> x) {
  const Floats<kLanes> x2 = x * x;
  Floats<kLanes> p = x2 * (-1.f / 87178291200.f) + 1.f / 479001600.f;
  p = p * x2 - 1.f / 3628800.f;
  p = p * x2 + 1.f / 40320.f;
  p = p * x2 - 1.f / 720.f;
  p = p * x2 + 1.f / 24.f;
  p = p * x2 - 0.5f;
  return p * x2 + 1.f;
}

/// Where the cell of row-by-row index i (row i / tn, column i % tn of rn x tn) lies in an
/// accumulator kept column by column. A sinusoid moves by a row at most from one step to the
/// next, and many steps stay in one column: column by column, its votes mostly fall in the
/// cache line of the one before. The cells map one to one.
template <int kLanes>
int ByColumns(int i, int rn, int tn) {
  return i % tn * rn + i / tn;
}

/// True when any lane of mask is set.
template <int kLanes>
bool Any(Ints<kLanes> mask) {
#if defined(__AVX2__)
  if constexpr (kLanes == 8) {
    return _mm256_movemask_epi8(reinterpret_cast<__m256i>(mask)) != 0;
  }
#endif
#if defined(__SSE2__)
  if constexpr (kLanes == 4) return _mm_movemask_epi8(reinterpret_cast<__m128i>(mask)) != 0;
#endif
  int any = 0;
  for (int l = 0; l < kLanes; l++) any |= mask[l];
  return any != 0;
}

/// kLanes sinusoids side by side, lane l from the l-th pixel; lanes past a group's pixels are
/// sinusoids of no steps.
template <int kLanes>
struct Lanes {
  Floats<kLanes> r0{}, phi{}, phi1{}, theta_it{}, scale_factor{}, margin{};
  Ints<kLanes> halftn{};
};

/// The lanes of the count sinusoids of v.
template <int kLanes>
Lanes<kLanes> LanesOf(const Sinusoid* v, int count) {
  Lanes<kLanes> lanes;
  for (int l = 0; l < count; l++) {
    lanes.r0[l] = v[l].r0;
    lanes.phi[l] = v[l].phi;
    lanes.phi1[l] = v[l].phi1;
    lanes.theta_it[l] = v[l].theta_it;
    lanes.scale_factor[l] = v[l].scale_factor;
    lanes.margin[l] = v[l].r0 * kMargin;
    lanes.halftn[l] = v[l].halftn;
  }
  return lanes;
}

/// One step of the lanes: row (int)(r0 cos(phi)) and column cvFloor(phi1) of each, and the
/// lanes whose row the polynomial leaves in doubt (see SettleRows).
template <int kLanes>
struct Cells {
  Ints<kLanes> row, column, unsure;
};

/// The cells of the lanes' step at angles phi (radians) and phi1 (theta steps).
template <int kLanes>
Cells<kLanes> StepCells(Floats<kLanes> r0, Floats<kLanes> phi, Floats<kLanes> phi1,
                        Floats<kLanes> margin) {
  const Floats<kLanes> rv = r0 * Cosine<kLanes>(phi);
  const Ints<kLanes> low = __builtin_convertvector(rv - margin, Ints<kLanes>);
  Cells<kLanes> c;
  c.row = __builtin_convertvector(rv + margin, Ints<kLanes>);
  c.column = __builtin_convertvector(phi1, Ints<kLanes>);
  // cvFloor: -1 where true.
  c.column += __builtin_convertvector(c.column, Floats<kLanes>) > phi1;
  c.unsure = (low != c.row) | (phi > kPolynomialRange) | (phi < -kPolynomialRange);
  return c;
}

/// The rows the polynomial leaves in doubt, from the library's cosf as OpenCV takes them.
template <int kLanes>
__attribute__((noinline)) void SettleRows(const Lanes<kLanes>& lanes, Floats<kLanes> phi,
                                          Cells<kLanes>& c) {
  for (int l = 0; l < kLanes; l++) {
    if (c.unsure[l]) c.row[l] = static_cast<int>(lanes.r0[l] * cosf(phi[l]));
  }
}

/// A step as HoughLinesSDiv takes it, lane by lane, rows settled: for lanes past their
/// sinusoid's end, and cells outside the accumulator (skipped where OpenCV asserts).
template <int kLanes>
__attribute__((noinline)) void Step(int ti1, const Lanes<kLanes>& lanes, const Cells<kLanes>& c,
                                    int rn, int tn, int cells, Ints<kLanes>& previous,
                                    uchar* caccum) {
  for (int l = 0; l < kLanes; l++) {
    if (ti1 >= lanes.halftn[l]) continue;
    const int i = c.row[l] * tn + c.column[l];
    if (i < 0 || i >= cells) continue;
    const int cell = ByColumns<kLanes>(i, rn, tn);
    caccum[cell] = static_cast<uchar>(caccum[cell] + (cell != previous[l]));
    previous[l] = cell;
  }
}

/// Up to kLanes pixels' votes along their sinusoids.
template <int kLanes>
void VoteLanes(const Sinusoid* v, int count, const Steps& s, uchar* caccum, int cells) {
  int longest = 0;
  for (int l = 0; l < count; l++) {
    // Beyond the accumulator only when it has no rows (images under one rho step across).
    if (v[l].ti0 < cells) caccum[ByColumns<kLanes>(v[l].ti0, s.rn, s.tn)]++;
    if (v[l].halftn > longest) longest = v[l].halftn;
  }
  const Lanes<kLanes> lanes = LanesOf<kLanes>(v, count);
  Floats<kLanes> phi = lanes.phi, phi1 = lanes.phi1;
  // Each lane's last cell (-1: none yet).
  Ints<kLanes> previous = Ints<kLanes>{} - 1;
  // Cells of rows 0 to rn - 1 and columns 0 to tn - 1 lie in the accumulator.
  const Ints<kLanes> rows = Ints<kLanes>{} + s.rn, columns = Ints<kLanes>{} + s.tn;
  for (int ti1 = 1; ti1 < longest; ti1++, phi += lanes.theta_it, phi1 += lanes.scale_factor) {
    Cells<kLanes> c = StepCells<kLanes>(lanes.r0, phi, phi1, lanes.margin);
    if (Any<kLanes>(c.unsure)) SettleRows<kLanes>(lanes, phi, c);
    const Ints<kLanes> outside =
        (c.row < 0) | (c.row >= rows) | (c.column < 0) | (c.column >= columns);
    if (Any<kLanes>(outside | (ti1 >= lanes.halftn))) {
      Step<kLanes>(ti1, lanes, c, s.rn, s.tn, cells, previous, caccum);
      continue;
    }
    // The cells and whether each lane moved to another, side by side; only the additions,
    // which may land on one cell from two lanes, one lane at a time. The lanes go through
    // memory (volatile), read back as plain loads: taken out of the vector register one by
    // one they cost twice the instructions, on one port.
    const Ints<kLanes> cell = c.column * s.rn + c.row;
    volatile Ints<kLanes> lane[2];
    lane[0] = cell;
    lane[1] = (cell != previous) & 1;
    previous = cell;
    const volatile int* cells_of = reinterpret_cast<const volatile int*>(&lane[0]);
    const volatile int* moved = reinterpret_cast<const volatile int*>(&lane[1]);
#pragma GCC unroll 8
    for (int l = 0; l < kLanes; l++) {
      const int at = cells_of[l];
      caccum[at] = static_cast<uchar>(caccum[at] + moved[l]);
    }
  }
}

/// The votes of the count sinusoids of v, kLanes at a time in the order given.
template <int kLanes>
void VoteSinusoids(const Sinusoid* v, int count, const Steps& s, uchar* caccum, int cells) {
  for (int start = 0; start < count; start += kLanes) {
    const int group = count - start < kLanes ? count - start : kLanes;
    VoteLanes<kLanes>(v + start, group, s, caccum, cells);
  }
}

}  // namespace coarse_lanes

#endif  // ANALYSIS_MULTISCALE_COARSE_LANES_H_
