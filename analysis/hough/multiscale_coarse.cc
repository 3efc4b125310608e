#include "analysis/hough/multiscale_coarse.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core/utility.hpp>

#include "analysis/kernels/multiscale_coarse_lanes.h"
#include "analysis/kernels/nonzero_pixels.h"
#include "analysis/runtime/stop_request.h"
#include "analysis/runtime/thread_scratch.h"

namespace analysis {

// Each pixel's sinusoid is set up here, one at a time; the votes along the sinusoids are cast
// side by side in the lanes of a vector (multiscale_coarse_lanes.h), four at a time, or eight
// where the processor has AVX2. The accumulator counts modulo 256 and every vote adds one, so
// the pixels may vote in any order, in any grouping and on any thread: each part of them votes
// into its own accumulator, kept column by column (where a sinusoid's votes lie close
// together), and the parts are added up modulo 256 and laid out row by row.
namespace {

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

// A part's sinusoids, and the same ordered by their count of steps.
struct PartSinusoids {
  std::vector<Sinusoid> drawn, sorted;
  std::vector<int> starts;
};

// part.drawn into part.sorted by their count of steps, fewest first: counted, as the counts
// are small integers (about pi times the distance in rho steps).
void SortBySteps(PartSinusoids& part) {
  int most = 0;
  for (const Sinusoid& v : part.drawn) most = std::max(most, v.halftn);
  ResizeScratch(part.starts, static_cast<size_t>(most) + 2);
  std::fill(part.starts.begin(), part.starts.end(), 0);
  for (const Sinusoid& v : part.drawn) part.starts[v.halftn + 1]++;
  for (size_t n = 1; n < part.starts.size(); n++) part.starts[n] += part.starts[n - 1];
  part.sorted.resize(part.drawn.size());
  for (const Sinusoid& v : part.drawn) part.sorted[part.starts[v.halftn]++] = v;
}

// The sinusoids of at most this many pixels, or of about this many steps, are drawn and voted at
// a time: their memory stays small in any image (all of a part's at once took 56 bytes an edge
// pixel), and a stop asked is seen within some milliseconds even where one sinusoid has hundreds
// of thousands of steps.
constexpr size_t kBatchPixels = 1 << 12;
constexpr long kBatchSteps = 1 << 24;

// The votes of every parts-th pixel from the first-th on, into caccum and its spare cells, a
// batch at a time; none after a stop is asked. Pixels of equally long sinusoids share a group
// (sorted by their count of steps), so that the lanes of a group end together.
void VotePart(const std::vector<cv::Point>& points, int first, int parts, const Steps& s,
              SinusoidVoter vote, PartSinusoids& sinusoids, std::vector<uchar>& caccum) {
  std::fill(caccum.begin(), caccum.end(), 0);
  for (size_t p = first; p < points.size() && !StopAsked();) {
    sinusoids.drawn.clear();
    for (long steps = 0;
         p < points.size() && sinusoids.drawn.size() < kBatchPixels && steps < kBatchSteps;
         p += parts) {
      sinusoids.drawn.push_back(SinusoidOf(points[p], s));
      steps += sinusoids.drawn.back().halftn;
    }
    SortBySteps(sinusoids);
    vote(sinusoids.sorted.data(), static_cast<int>(sinusoids.sorted.size()), s, caccum.data(),
         static_cast<int>(caccum.size()) - kSpareCells);
  }
}

void CollectPoints(const cv::Mat& img, std::vector<cv::Point>& points) {
  for (int row = 0; row < img.rows; row++) {
    ForEachNonzero(img.ptr<uchar>(row), img.cols, [&](int col) { points.emplace_back(col, row); });
  }
}

// The accumulator of rn x tn cells kept column by column (see ByColumns), row by row; in tiles,
// so that the rows written and the columns read stay in the cache.
std::vector<uchar> RowByRow(const std::vector<uchar>& by_columns, int rn, int tn) {
  constexpr int kTile = 64;
  std::vector<uchar> caccum(static_cast<size_t>(rn) * tn);
  for (int row0 = 0; row0 < rn; row0 += kTile) {
    const int rows = std::min(kTile, rn - row0);
    for (int column0 = 0; column0 < tn; column0 += kTile) {
      const int columns = std::min(kTile, tn - column0);
      for (int column = column0; column < column0 + columns; column++) {
        const uchar* from = &by_columns[static_cast<size_t>(column) * rn + row0];
        for (int r = 0; r < rows; r++)
          caccum[static_cast<size_t>(row0 + r) * tn + column] = from[r];
      }
    }
  }
  return caccum;
}

// Each part's accumulator and pixels, kept by the thread that runs the transform.
struct PartsScratch {
  std::vector<std::vector<uchar>> accumulators;
  std::vector<PartSinusoids> sinusoids;
};

// Bytes of one part: its accumulator, a batch of sinusoids twice (drawn and sorted) and the
// counts of their steps, of which a pixel at the far corner has the most.
size_t PartBytes(const Steps& s) {
  const double most_steps = std::max(CV_PI * (s.rn + 1), CV_PI * s.itheta) + 2;
  return static_cast<size_t>(s.rn) * s.tn + kSpareCells + 2 * kBatchPixels * sizeof(Sinusoid) +
         static_cast<size_t>(most_steps) * sizeof(int);
}

// The parts' accumulators together may take this much, whatever the threads: a strip hundreds of
// thousands of pixels long has an accumulator of tens of megabytes.
constexpr size_t kMostPartsBytes = size_t{256} << 20;

// Interleaved pixels give the parts pixels at all distances alike, so equal work; more parts
// than threads let a thread that finishes early take another. The votes are the same however
// many parts there are.
int PartsFor(const Steps& s, int threads) {
  const size_t wanted = 4 * static_cast<size_t>(std::max(1, threads));
  return static_cast<int>(std::clamp<size_t>(kMostPartsBytes / PartBytes(s), 1, wanted));
}

}  // namespace

size_t CoarseAccumulatorBytes(const Steps& s, int threads) {
  const size_t cells = static_cast<size_t>(s.rn) * s.tn;
  return PartsFor(s, threads) * PartBytes(s) + cells;
}

std::vector<uchar> CoarseAccumulator(const cv::Mat& img, const Steps& s,
                                     std::vector<cv::Point>& points, CoarseLanes lanes) {
  const SinusoidVoter vote = VoterFor(lanes);
  CollectPoints(img, points);
  const int parts = PartsFor(s, cv::getNumThreads());
  // Each part's accumulator and pixels, kept by the calling thread; named here, as inside the
  // loop body they would be each worker's own.
  PartsScratch& scratch = ThreadScratch<PartsScratch>([] {});
  std::vector<std::vector<uchar>>& accumulators = scratch.accumulators;
  std::vector<PartSinusoids>& sinusoids = scratch.sinusoids;
  accumulators.resize(parts);
  sinusoids.resize(parts);
  const size_t cells = static_cast<size_t>(s.rn) * s.tn;
  for (std::vector<uchar>& a : accumulators) ResizeScratch(a, cells + kSpareCells);
  cv::parallel_for_(cv::Range(0, parts), [&](const cv::Range& range) {
    for (int part = range.start; part < range.end; part++) {
      VotePart(points, part, parts, s, vote, sinusoids[part], accumulators[part]);
    }
  });
  EndIfStopAsked();
  std::vector<uchar>& by_columns = accumulators[0];
  for (int part = 1; part < parts; part++) {
    const std::vector<uchar>& a = accumulators[part];
    for (size_t c = 0; c < cells; c++) by_columns[c] = static_cast<uchar>(by_columns[c] + a[c]);
  }
  return RowByRow(by_columns, s.rn, s.tn);
}

}  // namespace analysis
