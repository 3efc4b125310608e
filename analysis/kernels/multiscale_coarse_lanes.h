// The vector code of the multi-scale transform's coarse stage: pixels' votes along their
// sinusoids, kLanes pixels side by side in the lanes of a GCC vector. Written once, compiled
// three times: four lanes in fast_paths.cc for any processor, eight lanes in
// multiscale_coarse_avx2.cc for AVX2 and sixteen in multiscale_coarse_avx512.cc for AVX-512
// (both without FMA, so that every product and sum is rounded as in the four lanes). Pure
// functions on the caller's buffers; any thread may call.
//
// Included by those files, by multiscale_coarse.cc for its types, and by the tests of the
// cosine. So that no code compiled for AVX2 or AVX-512 can stand in for code of the four-lane
// object (the linker keeps one copy of each inline function), everything here is a template on
// kLanes, and it calls no inline function of the standard library.
//
// What the lanes rely on, and what guards each (tests in multiscale_coarse_test.cc unless
// named otherwise):
//  1. Cosine lies within kCosineError of glibc's cosf for every float of either sign up to
//     kPolynomialRange: CoarseCosine.KeepsWithinItsBoundOfTheLibrarysCosineForEveryFloatItIsGiven
//     (multiscale_coarse_lanes_test.cc, every float; labelled slow, run apart) and, on every
//     run, CoarseCosine.KeepsWithinItsBoundOfTheLibrarysCosine (every 97th float).
//  2. kMargin r0 covers both cosines' errors and the rounding of the product r0 cos(phi), so
//     a row taken from the polynomial is OpenCV's: the static_assert on kMargin, and
//     CoarseAccumulator.CountsTheVotesOfThePlainLoop* (vote for vote against cosf).
//  3. StaysInside lets lanes through only when every unchecked step keeps its angle within the
//     polynomial's range and its column within the accumulator, float drift included:
//     CoarseLanes.StaysInsideOnlyWhereEveryStepKeepsToTheRangeAndTheColumns and
//     CoarseLanes.StaysInsideLeavesRoomForTheDriftOfTheFloatSums.
//  4. TimesRows multiplies in 16 bits only where rows and columns are under 2^15 (StaysInside
//     says so): CoarseAccumulator.CountsTheVotesOfThePlainLoopWithRowsPast16Bits.
//  5. The caller's accumulator has kSpareCells cells past its end, at least one per lane: the
//     static_assert in Votes, and the accumulators of multiscale_coarse.cc.
//  6. The eight- and sixteen-lane objects round as the four lanes do (no FMA) and share no
//     function with the rest of the program: the ctests CoarseAvx2Object and CoarseAvx512Object
//     (avx2_object_test.sh), and the comparisons above in every lane count the processor has.
#ifndef ANALYSIS_KERNELS_MULTISCALE_COARSE_LANES_H_
#define ANALYSIS_KERNELS_MULTISCALE_COARSE_LANES_H_

#include <math.h>

#include <opencv2/core.hpp>

#include "analysis/kernels/multiscale_steps.h"

#if defined(__AVX512F__) || defined(__AVX2__) || defined(__SSE2__)
#include <immintrin.h>
#endif

namespace analysis {

/// The state of a pixel's sinusoid, with HoughLinesSDiv's names.
struct Sinusoid {
  float r0, phi, phi1, theta_it, scale_factor;
  int halftn, ti0;
};

/// The cells past the accumulator that caccum must have, where the lanes cast the votes that
/// fall in the cell they last voted in (see Votes); their counts mean nothing.
constexpr int kSpareCells = 16;

/// Votes of the count sinusoids of v into caccum (cells cells, column by column: see
/// ByColumns, then kSpareCells), eight side by side; compiled for AVX2
/// (multiscale_coarse_avx2.cc): only for processors that have it.
void VoteSinusoidsInEightLanes(const Sinusoid* v, int count, const Steps& s, uchar* caccum,
                               int cells);
/// The same sixteen side by side, compiled for AVX-512 with its 16-bit integer instructions
/// (multiscale_coarse_avx512.cc): only for processors that have both.
void VoteSinusoidsInSixteenLanes(const Sinusoid* v, int count, const Steps& s, uchar* caccum,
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
  using Unsigned = unsigned __attribute__((vector_size(16)));
};
template <>
struct Vectors<8> {
  using Floats = float __attribute__((vector_size(32)));
  using Ints = int __attribute__((vector_size(32)));
  using Unsigned = unsigned __attribute__((vector_size(32)));
};
template <>
struct Vectors<16> {
  using Floats = float __attribute__((vector_size(64)));
  using Ints = int __attribute__((vector_size(64)));
  using Unsigned = unsigned __attribute__((vector_size(64)));
};
template <int kLanes>
using Floats = typename Vectors<kLanes>::Floats;
template <int kLanes>
using Ints = typename Vectors<kLanes>::Ints;
template <int kLanes>
using Unsigned = typename Vectors<kLanes>::Unsigned;

/// Within the polynomial's range its value lies within kCosineError of glibc's cosf for every
/// float (invariant 1 above); rows are taken from it only kMargin r0 from an integer, which
/// leaves room for the product's rounding too (invariant 2).
constexpr float kPolynomialRange = 1.6f;
constexpr float kCosineError = 2e-7f;
constexpr float kMargin = 1.0f / (1 << 20);
static_assert(kMargin > 4 * kCosineError);

/// cos(x) for |x| <= 1.6: a polynomial of degree 4 in x^2, cos(sqrt(u)) interpolated at the five
/// Chebyshev nodes of u in [0, 2.56] (at most 1.73e-7 from cosf), in x^4 so that fewer products
/// wait on one another. Its small error keeps the margin, and so the rows left to cosf, small.
template <int kLanes>
Floats<kLanes> Cosine(Floats<kLanes> x) {
  const Floats<kLanes> x2 = x * x, x4 = x2 * x2;
  const Floats<kLanes> p01 = x2 * -0x1.ffffb6p-2f + 0x1.fffffep-1f;
  const Floats<kLanes> p23 = x2 * -0x1.6b186cp-10f + 0x1.554e1ap-5f;
  return p01 + x4 * (p23 + x4 * 0x1.836d5ep-16f);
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
#if defined(__AVX512F__)
  if constexpr (kLanes == 16) {
    const __m512i m = reinterpret_cast<__m512i>(mask);
    return _mm512_test_epi32_mask(m, m) != 0;
  }
#endif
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
/// lanes whose row the polynomial leaves in doubt (see SettledRows).
template <int kLanes>
struct Cells {
  Ints<kLanes> row, column, unsure;
};

/// The cells of the lanes' step at angles phi (radians) and phi1 (theta steps); kNegative:
/// whether phi1 may be negative, where cvFloor differs from truncation.
template <int kLanes, bool kNegative>
Cells<kLanes> StepCells(Floats<kLanes> r0, Floats<kLanes> phi, Floats<kLanes> phi1,
                        Floats<kLanes> margin) {
  const Floats<kLanes> rv = r0 * Cosine<kLanes>(phi);
  const Ints<kLanes> low = __builtin_convertvector(rv - margin, Ints<kLanes>);
  Cells<kLanes> c;
  c.row = __builtin_convertvector(rv + margin, Ints<kLanes>);
  c.column = __builtin_convertvector(phi1, Ints<kLanes>);
  // cvFloor: -1 where true.
  if constexpr (kNegative) c.column += __builtin_convertvector(c.column, Floats<kLanes>) > phi1;
  c.unsure = low != c.row;
  return c;
}

/// The lanes' rows, those the polynomial leaves in doubt from the library's cosf as OpenCV takes
/// them.
template <int kLanes>
__attribute__((noinline)) Ints<kLanes> SettledRows(const Lanes<kLanes>& lanes, Floats<kLanes> phi,
                                                   Ints<kLanes> row, Ints<kLanes> unsure) {
  for (int l = 0; l < kLanes; l++) {
    if (unsure[l]) row[l] = static_cast<int>(lanes.r0[l] * cosf(phi[l]));
  }
  return row;
}

/// A step as HoughLinesSDiv takes it, lane by lane, rows settled: for lanes past their
/// sinusoid's end, and cells outside the accumulator (skipped where OpenCV asserts). Returns
/// each lane's last cell, from those before the step in previous.
template <int kLanes>
__attribute__((noinline)) Ints<kLanes> Step(int ti1, const Lanes<kLanes>& lanes, Ints<kLanes> row,
                                            Ints<kLanes> column, int rn, int tn, int cells,
                                            Ints<kLanes> previous, uchar* caccum) {
  for (int l = 0; l < kLanes; l++) {
    if (ti1 >= lanes.halftn[l]) continue;
    const int i = row[l] * tn + column[l];
    if (i < 0 || i >= cells) continue;
    const int cell = ByColumns<kLanes>(i, rn, tn);
    caccum[cell] = static_cast<uchar>(caccum[cell] + (cell != previous[l]));
    previous[l] = cell;
  }
  return previous;
}

/// column * rn: in one instruction where both fit in 16 bits, as StaysInside makes sure.
template <int kLanes>
Ints<kLanes> TimesRows(Ints<kLanes> column, Ints<kLanes> rn) {
#if defined(__AVX512BW__)
  if constexpr (kLanes == 16) {
    return reinterpret_cast<Ints<kLanes>>(
        _mm512_madd_epi16(reinterpret_cast<__m512i>(column), reinterpret_cast<__m512i>(rn)));
  }
#endif
#if defined(__AVX2__)
  if constexpr (kLanes == 8) {
    return reinterpret_cast<Ints<kLanes>>(
        _mm256_madd_epi16(reinterpret_cast<__m256i>(column), reinterpret_cast<__m256i>(rn)));
  }
#endif
#if defined(__SSE2__)
  if constexpr (kLanes == 4) {
    return reinterpret_cast<Ints<kLanes>>(
        _mm_madd_epi16(reinterpret_cast<__m128i>(column), reinterpret_cast<__m128i>(rn)));
  }
#endif
  return column * rn;
}

/// Whether, before the shortest lane's end, every lane's angle stays within the polynomial's
/// range and its column within the accumulator, so that the steps need check neither: both
/// angles only grow, from phi >= -pi/2 to below pi/2 and from phi1 >= 0, and the bounds leave
/// room for the float sums' rounding (at most 2^-24 of the sum a step). And whether columns and
/// rows are few enough for TimesRows.
template <int kLanes>
bool StaysInside(const Sinusoid* v, int count, int shortest, const Steps& s) {
  if (s.rn >= 1 << 15 || s.tn >= 1 << 15) return false;
  const double steps = shortest - 1, rounding = shortest * 0x1p-23;
  for (int l = 0; l < count; l++) {
    const double phi = v[l].phi + steps * v[l].theta_it;
    const double phi1 = v[l].phi1 + steps * v[l].scale_factor;
    if (v[l].phi < -kPolynomialRange || phi + rounding * 2 > kPolynomialRange) return false;
    if (v[l].phi1 < 0 || phi1 + rounding * phi1 + 1 >= s.tn) return false;
  }
  return true;
}

/// The lanes where v lies outside 0 to limit - 1: one unsigned comparison.
template <int kLanes>
Ints<kLanes> Outside(Ints<kLanes> v, Unsigned<kLanes> limit) {
  return reinterpret_cast<Unsigned<kLanes>>(v) >= limit;
}

/// The lanes' changing state: the angles of the next step and each lane's last cell (-1: none
/// yet).
template <int kLanes>
struct Walk {
  Floats<kLanes> phi, phi1;
  Ints<kLanes> previous;
};

/// Each lane's spare cell: cells + lane.
template <int kLanes>
Ints<kLanes> Spares(int cells) {
  Ints<kLanes> spare;
  for (int l = 0; l < kLanes; l++) spare[l] = cells + l;
  return spare;
}

/// The lanes' votes, a step at a time: each lane's cell where it moved to another, and where it
/// did not the lane's spare cell past the accumulator, so that every lane adds one (the spare
/// cells are for nothing else). Kept for some steps and then added, one lane at a time, as two
/// lanes may vote in one cell: lanes read back from a vector just stored wait on the store.
template <int kLanes>
class Votes {
  static_assert(kLanes <= kSpareCells);

 public:
  Votes(int cells, uchar* caccum) : spare_(Spares<kLanes>(cells)), caccum_(caccum) {}

  void Cast(Ints<kLanes> cell, Ints<kLanes>& previous) {
    const Ints<kLanes> moved = cell != previous;
    previous = cell;
    *reinterpret_cast<Ints<kLanes>*>(&kept_[count_]) = (cell & moved) | (spare_ & ~moved);
    count_ += kLanes;
    if (count_ == kKept) Add();
  }

  void Add() {
#pragma GCC unroll 8
    for (int k = 0; k < count_; k++) caccum_[kept_[k]]++;
    count_ = 0;
  }

 private:
  static constexpr int kKept = 32 * kLanes;
  alignas(sizeof(Ints<kLanes>)) int kept_[kKept];
  int count_ = 0;
  const Ints<kLanes> spare_;
  uchar* const caccum_;
};

/// Steps from ti1 up to shortest, where no lane has ended and, by StaysInside, angles and
/// columns need no check; only rows may fall outside (far corners).
template <int kLanes>
void StepsInside(int ti1, int shortest, const Lanes<kLanes>& lanes, const Steps& s, int cells,
                 Walk<kLanes>& w, uchar* caccum) {
  const Ints<kLanes> rn = Ints<kLanes>{} + s.rn;
  const Unsigned<kLanes> rows = Unsigned<kLanes>{} + s.rn;
  Floats<kLanes> phi = w.phi, phi1 = w.phi1;
  Ints<kLanes> previous = w.previous;
  Votes<kLanes> votes(cells, caccum);
  for (; ti1 < shortest; ti1++, phi += lanes.theta_it, phi1 += lanes.scale_factor) {
    Cells<kLanes> c = StepCells<kLanes, false>(lanes.r0, phi, phi1, lanes.margin);
    if (Any<kLanes>(c.unsure | Outside<kLanes>(c.row, rows))) {
      c.row = SettledRows<kLanes>(lanes, phi, c.row, c.unsure);
      if (Any<kLanes>(Outside<kLanes>(c.row, rows))) {
        previous = Step<kLanes>(ti1, lanes, c.row, c.column, s.rn, s.tn, cells, previous, caccum);
        continue;
      }
    }
    votes.Cast(TimesRows<kLanes>(c.column, rn) + c.row, previous);
  }
  votes.Add();
  w = Walk<kLanes>{phi, phi1, previous};
}

/// Steps from ti1 up to longest, every lane checked.
template <int kLanes>
void StepsChecked(int ti1, int longest, const Lanes<kLanes>& lanes, const Steps& s, int cells,
                  Walk<kLanes>& w, uchar* caccum) {
  // Cells of rows 0 to rn - 1 and columns 0 to tn - 1 lie in the accumulator.
  const Unsigned<kLanes> rows = Unsigned<kLanes>{} + s.rn, columns = Unsigned<kLanes>{} + s.tn;
  Floats<kLanes> phi = w.phi, phi1 = w.phi1;
  Ints<kLanes> previous = w.previous;
  Votes<kLanes> votes(cells, caccum);
  for (; ti1 < longest; ti1++, phi += lanes.theta_it, phi1 += lanes.scale_factor) {
    Cells<kLanes> c = StepCells<kLanes, true>(lanes.r0, phi, phi1, lanes.margin);
    c.unsure |= (phi > kPolynomialRange) | (phi < -kPolynomialRange);
    if (Any<kLanes>(c.unsure)) c.row = SettledRows<kLanes>(lanes, phi, c.row, c.unsure);
    const Ints<kLanes> outside = Outside<kLanes>(c.row, rows) | Outside<kLanes>(c.column, columns);
    if (Any<kLanes>(outside | (ti1 >= lanes.halftn))) {
      previous = Step<kLanes>(ti1, lanes, c.row, c.column, s.rn, s.tn, cells, previous, caccum);
      continue;
    }
    votes.Cast(c.column * s.rn + c.row, previous);
  }
  votes.Add();
}

/// Up to kLanes pixels' votes along their sinusoids: while none has ended and none can leave
/// the accumulator but by its rows, in fewer instructions.
template <int kLanes>
void VoteLanes(const Sinusoid* v, int count, const Steps& s, uchar* caccum, int cells) {
  int longest = 0, shortest = count < kLanes ? 0 : v[0].halftn;
  for (int l = 0; l < count; l++) {
    // Beyond the accumulator only when it has no rows (images under one rho step across).
    if (v[l].ti0 < cells) caccum[ByColumns<kLanes>(v[l].ti0, s.rn, s.tn)]++;
    if (v[l].halftn > longest) longest = v[l].halftn;
    if (v[l].halftn < shortest) shortest = v[l].halftn;
  }
  const Lanes<kLanes> lanes = LanesOf<kLanes>(v, count);
  Walk<kLanes> w{lanes.phi, lanes.phi1, Ints<kLanes>{} - 1};
  int ti1 = 1;
  if (shortest > ti1 && StaysInside<kLanes>(v, count, shortest, s)) {
    StepsInside<kLanes>(ti1, shortest, lanes, s, cells, w, caccum);
    ti1 = shortest;
  }
  StepsChecked<kLanes>(ti1, longest, lanes, s, cells, w, caccum);
}

/// The votes of the count sinusoids of v, kLanes at a time in the order given, into caccum
/// (cells cells, then kSpareCells).
template <int kLanes>
void VoteSinusoids(const Sinusoid* v, int count, const Steps& s, uchar* caccum, int cells) {
  for (int start = 0; start < count; start += kLanes) {
    const int group = count - start < kLanes ? count - start : kLanes;
    VoteLanes<kLanes>(v + start, group, s, caccum, cells);
  }
}

}  // namespace coarse_lanes

}  // namespace analysis

#endif  // ANALYSIS_KERNELS_MULTISCALE_COARSE_LANES_H_
