#include "analysis/multiscale_coarse.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core/utility.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Each pixel votes as HoughLinesSDiv's first stage has it: from its polar position (r, t) one
// vote in cell ti0 of row 0, then along phi = theta_it - pi/2, phi + theta_it, ... (float
// sums) one vote in row (int)(r0 cos(phi)), column cvFloor(phi1), once per run of one cell.
// Votes skipped where OpenCV asserts (see multiscale_hough.cc).
//
// Four pixels go side by side in the lanes of a vector. The cosine comes from a polynomial
// rather than the library's cosf; the row (int)(r0 cos(phi)) is the same whenever the
// polynomial's r0 cos(phi), give or take a margin larger than both functions' errors, lies
// between the same two integers; when it does not (a few votes in a thousand), the lane takes
// the library's cosf as OpenCV does. The accumulator counts modulo 256 and every vote adds one,
// so the pixels may vote in any order and on any thread: each part of them votes into its own
// accumulator, and the parts are added up modulo 256.
namespace {

constexpr int kLanes = 4;
using Floats = float __attribute__((vector_size(4 * kLanes)));
using Ints = int __attribute__((vector_size(4 * kLanes)));

// Within the polynomial's range its value lies within 1.6e-7 of glibc's cosf for every float
// (checked over all of them); rows are taken from it only this far (2^-18 r0) from an integer.
constexpr float kPolynomialRange = 1.6f;
constexpr float kMargin = 1.0f / (1 << 18);

// cos(x) for |x| <= 1.6 by its Taylor series up to x^14.
Floats Cosine(Floats x) {
  const Floats x2 = x * x;
  Floats p = x2 * (-1.f / 87178291200.f) + 1.f / 479001600.f;
  p = p * x2 - 1.f / 3628800.f;
  p = p * x2 + 1.f / 40320.f;
  p = p * x2 - 1.f / 720.f;
  p = p * x2 + 1.f / 24.f;
  p = p * x2 - 0.5f;
  return p * x2 + 1.f;
}

// The state of a pixel's sinusoid, with HoughLinesSDiv's names.
struct Sinusoid {
  float r0, phi, phi1, theta_it, scale_factor;
  int halftn, ti0;
};

Sinusoid SinusoidOf(cv::Point p, const Steps& s) {
  const float yc = static_cast<float>(p.y) + 0.5f, xc = static_cast<float>(p.x) + 0.5f;
  const float t = PolarAngle(xc, yc);
  const float r = PolarDistance(xc, yc);
  Sinusoid v;
  v.r0 = r * s.irho;
  v.ti0 = cvFloor((t + CV_PI * 0.5) * s.itheta);
  v.theta_it = s.rho / r;
  v.theta_it = v.theta_it < s.theta ? v.theta_it : s.theta;
  v.scale_factor = v.theta_it * s.itheta;
  v.halftn = cvFloor(CV_PI / v.theta_it);
  v.phi = v.theta_it - static_cast<float>(CV_PI * 0.5);
  v.phi1 = (v.theta_it + t) * s.itheta;
  return v;
}

// True when any lane of mask is set.
bool Any(Ints mask) {
#if defined(__SSE2__)
  return _mm_movemask_epi8(reinterpret_cast<__m128i>(mask)) != 0;
#else
  int any = 0;
  for (int l = 0; l < kLanes; l++) any |= mask[l];
  return any != 0;
#endif
}

// Four sinusoids side by side, lane l from the l-th pixel; lanes past a group's pixels are
// sinusoids of no steps.
struct Lanes {
  Floats r0{}, phi{}, phi1{}, theta_it{}, scale_factor{}, margin{};
  Ints halftn{};
};

Lanes LanesOf(const Sinusoid* v, int count) {
  Lanes lanes;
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

// One step of the lanes: row (int)(r0 cos(phi)) and column cvFloor(phi1) of each, and the
// lanes that need a closer look (see Step).
struct Cells {
  Ints row, column, unsure;
};

Cells StepCells(Floats r0, Floats phi, Floats phi1, Floats margin) {
  const Floats rv = r0 * Cosine(phi);
  const Ints low = __builtin_convertvector(rv - margin, Ints);
  Cells c;
  c.row = __builtin_convertvector(rv + margin, Ints);
  c.column = __builtin_convertvector(phi1, Ints);
  c.column += __builtin_convertvector(c.column, Floats) > phi1;  // cvFloor: -1 where true
  c.unsure = (low != c.row) | (phi > kPolynomialRange) | (phi < -kPolynomialRange);
  return c;
}

// A step as HoughLinesSDiv takes it, lane by lane: for lanes past their sinusoid's end, lanes
// whose row the polynomial leaves in doubt (taken from the library's cosf), and cells outside
// the accumulator (skipped where OpenCV asserts).
__attribute__((noinline)) void Step(int ti1, const Lanes& lanes, Floats phi, const Cells& c, int tn,
                                    int cells, int* iprev, uchar* caccum) {
  for (int l = 0; l < kLanes; l++) {
    if (ti1 >= lanes.halftn[l]) continue;
    const int row = c.unsure[l] ? static_cast<int>(lanes.r0[l] * std::cos(phi[l])) : c.row[l];
    const int i = row * tn + c.column[l];
    if (i < 0 || i >= cells) continue;
    caccum[i] = static_cast<uchar>(caccum[i] + (i != iprev[l]));
    iprev[l] = i;
  }
}

// Up to four pixels' votes along their sinusoids.
void VoteLanes(const Sinusoid* v, int count, const Steps& s, uchar* caccum, int cells) {
  int longest = 0;
  for (int l = 0; l < count; l++) {
    // Beyond the accumulator only when it has no rows (images under one rho step across).
    if (v[l].ti0 < cells) caccum[v[l].ti0]++;
    longest = std::max(longest, v[l].halftn);
  }
  const Lanes lanes = LanesOf(v, count);
  Floats phi = lanes.phi, phi1 = lanes.phi1;
  int iprev[kLanes] = {-1, -1, -1, -1};
  // Cells of rows 0 to rn - 1 and columns 0 to tn - 1 lie in the accumulator.
  const Ints rows = Ints{} + s.rn, columns = Ints{} + s.tn;
  for (int ti1 = 1; ti1 < longest; ti1++, phi += lanes.theta_it, phi1 += lanes.scale_factor) {
    const Cells c = StepCells(lanes.r0, phi, phi1, lanes.margin);
    const Ints outside = (c.row < 0) | (c.row >= rows) | (c.column < 0) | (c.column >= columns);
    if (Any(c.unsure | outside | (ti1 >= lanes.halftn))) {
      Step(ti1, lanes, phi, c, s.tn, cells, iprev, caccum);
      continue;
    }
    for (int l = 0; l < kLanes; l++) {
      const int i = c.row[l] * s.tn + c.column[l];
      caccum[i] = static_cast<uchar>(caccum[i] + (i != iprev[l]));
      iprev[l] = i;
    }
  }
}

// The votes of every parts-th pixel from the first-th on. Pixels of equally long sinusoids
// share a group (sorted by their count of steps), so that the lanes of a group end together.
void VotePart(const std::vector<cv::Point>& points, int first, int parts, const Steps& s,
              std::vector<Sinusoid>& sinusoids, std::vector<uchar>& caccum) {
  std::fill(caccum.begin(), caccum.end(), 0);
  sinusoids.clear();
  for (size_t p = first; p < points.size(); p += parts)
    sinusoids.push_back(SinusoidOf(points[p], s));
  std::sort(sinusoids.begin(), sinusoids.end(),
            [](const Sinusoid& a, const Sinusoid& b) { return a.halftn < b.halftn; });
  const int cells = static_cast<int>(caccum.size());
  const int total = static_cast<int>(sinusoids.size());
  for (int start = 0; start < total; start += kLanes) {
    VoteLanes(&sinusoids[start], std::min(kLanes, total - start), s, caccum.data(), cells);
  }
}

void CollectPoints(const cv::Mat& img, std::vector<cv::Point>& points) {
  for (int row = 0; row < img.rows; row++) {
    const uchar* line = img.ptr<uchar>(row);
    for (int col = 0; col < img.cols; col++) {
      if (line[col] != 0) points.emplace_back(col, row);
    }
  }
}

}  // namespace

std::vector<uchar> CoarseAccumulator(const cv::Mat& img, const Steps& s,
                                     std::vector<cv::Point>& points) {
  CollectPoints(img, points);
  // Interleaved pixels give the parts pixels at all distances alike, so equal work; more parts
  // than threads let a thread that finishes early take another.
  const int parts = 4 * std::max(1, cv::getNumThreads());
  // Each part's accumulator and pixels, kept by the calling thread; named here, as inside the
  // loop body a thread_local name would mean each worker's own.
  thread_local std::vector<std::vector<uchar>> kept_accumulators;
  thread_local std::vector<std::vector<Sinusoid>> kept_sinusoids;
  std::vector<std::vector<uchar>>& accumulators = kept_accumulators;
  std::vector<std::vector<Sinusoid>>& sinusoids = kept_sinusoids;
  accumulators.resize(parts);
  sinusoids.resize(parts);
  const size_t cells = static_cast<size_t>(s.rn) * s.tn;
  for (std::vector<uchar>& a : accumulators) a.resize(cells);
  cv::parallel_for_(cv::Range(0, parts), [&](const cv::Range& range) {
    for (int part = range.start; part < range.end; part++) {
      VotePart(points, part, parts, s, sinusoids[part], accumulators[part]);
    }
  });
  std::vector<uchar> caccum(cells, 0);
  for (const std::vector<uchar>& a : accumulators) {
    for (size_t c = 0; c < cells; c++) caccum[c] = static_cast<uchar>(caccum[c] + a[c]);
  }
  return caccum;
}
