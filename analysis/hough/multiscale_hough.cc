#include "analysis/hough/multiscale_hough.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <opencv2/core/utility.hpp>

#include "analysis/hough/multiscale_coarse.h"
#include "analysis/hough/multiscale_fine.h"
#include "analysis/hough/standard_hough.h"
#include "analysis/kernels/multiscale_steps.h"
#include "analysis/runtime/stop_request.h"

namespace analysis {

// Mirrors HoughLinesSDiv of OpenCV 4.6 (modules/imgproc/src/hough.cpp), operation for
// operation in the same float and double types, and keeps its names (rn, tn, caccum, mcaccum,
// ti0, ti1, ti2, r0, rv, phi, phi1, theta_it, halftn, sinTable, lst):
//  1. every edge pixel votes, from its polar position (r, t), along its sinusoid in the coarse
//     uchar accumulator caccum (rn x tn cells, wrapping past 255), once per run of one cell;
//  2. when more than one cell in a hundred passes threshold, the standard transform answers;
//  3. otherwise each passing cell, in row order, is refined srn x stn times in mcaccum by every
//     pixel (multiscale_fine.h), and each fine cell over threshold is inserted into lst before
//     the listed cells of at most its votes.
// Where OpenCV asserts (a vote beyond the accumulator: pixels past the diagonal rounded down
// to whole rho steps, or angle sums that drift past a right angle in images some 20,000
// pixels across) the vote is skipped; it lies outside the lines the accumulator can report.
namespace {

// A fine cell listed as a line.
struct HoughIndex {
  int value;
  float rho, theta;
};

// Stage 3's list: OpenCV inserts each fine cell of more votes than threshold before every
// listed cell of at most its votes (comparing with the list's last entry, a marker of threshold
// votes that, with every line kept, always stays last), which leaves the cells by their votes,
// most first, and among equal votes the one inserted last first. Sorting the cells so, rather
// than shifting the list for each, keeps the time to n log n: a strip hundreds of thousands of
// pixels long may list hundreds of thousands of cells.
std::vector<HoughIndex> ListPeaks(const std::vector<cv::Point>& cells, const uchar* mcaccum,
                                  const Steps& s, int threshold) {
  std::vector<HoughIndex> lst;
  for (size_t c = 0; c < cells.size(); c++) {
    const int ri = cells[c].y, ti = cells[c].x;
    for (int index = 0; index < s.sfn; index++) {
      const uchar votes = mcaccum[c * s.sfn + index];
      if (votes <= threshold) continue;
      lst.push_back({votes, index / s.stn * s.srho + ri * s.rho,
                     index % s.stn * s.stheta + ti * s.theta - static_cast<float>(CV_PI * 0.5)});
    }
  }
  std::reverse(lst.begin(), lst.end());
  std::stable_sort(lst.begin(), lst.end(),
                   [](const HoughIndex& a, const HoughIndex& b) { return a.value > b.value; });
  return lst;
}

// Stage 3 over every coarse cell over threshold: the cells refined side by side on OpenCV's
// threads, then listed in row order.
std::vector<cv::Vec2f> RefinedLines(const std::vector<uchar>& caccum,
                                    const std::vector<cv::Point>& points, const Steps& s,
                                    int threshold) {
  std::vector<cv::Point> cells;
  for (int ri = 0; ri < s.rn; ri++) {
    for (int ti = 0; ti < s.tn; ti++) {
      if (caccum[static_cast<size_t>(ri) * s.tn + ti] > threshold) cells.emplace_back(ti, ri);
    }
  }
  if (cells.empty()) return {};
  const std::vector<float> sinTable = MakeSinTable(s);
  const FinePixels pixels = MakeFinePixels(points, s);
  std::vector<uchar> mcaccum(cells.size() * s.sfn);
  cv::parallel_for_(cv::Range(0, static_cast<int>(cells.size())), [&](const cv::Range& range) {
    for (int c = range.start; c < range.end && !StopAsked(); c++) {
      RefineCell(cells[c].y, cells[c].x, pixels, sinTable, s, &mcaccum[c * s.sfn]);
    }
  });
  EndIfStopAsked();
  const std::vector<HoughIndex> lst = ListPeaks(cells, mcaccum.data(), s, threshold);
  std::vector<cv::Vec2f> lines;
  for (const HoughIndex& e : lst) lines.emplace_back(e.rho, e.theta);
  return lines;
}

}  // namespace

size_t MultiScaleHoughBytes(cv::Size size, double rho, double theta, int threshold, int srn,
                            int stn, int threads) {
  const Steps s = MakeSteps(size, static_cast<float>(rho), static_cast<float>(theta), srn, stn);
  // Refined: at most one cell in a hundred, each with its fine cells, listed (and sorted, with
  // as many again) with their lines.
  const size_t refined = static_cast<size_t>(s.rn) * s.tn / 100 + 1;
  const size_t fine = refined * s.sfn;
  const size_t refining = refined * sizeof(cv::Point) + fine +
                          fine * (2 * sizeof(HoughIndex) + sizeof(cv::Vec2f)) +
                          static_cast<size_t>(5) * s.tn * s.stn * sizeof(float) +
                          static_cast<size_t>(s.tn) * s.stn * 2 * sizeof(int);
  return CoarseAccumulatorBytes(s, threads) +
         std::max(refining, StandardHoughBytes(size, s.rho, s.theta,
                                               std::min(threshold, kMostMultiScaleVotes)));
}

std::vector<cv::Vec2f> MultiScaleHoughLines(const cv::Mat& edges, double rho, double theta,
                                            int threshold, int srn, int stn, CoarseLanes lanes) {
  CV_Assert(edges.type() == CV_8UC1 && rho > 0 && theta > 0 && srn > 0 && stn > 0);
  threshold = std::min(threshold, kMostMultiScaleVotes);
  const Steps s =
      MakeSteps(edges.size(), static_cast<float>(rho), static_cast<float>(theta), srn, stn);
  std::vector<cv::Point> points;
  const std::vector<uchar> caccum = CoarseAccumulator(edges, s, points, lanes);
  const auto passing =
      std::count_if(caccum.begin(), caccum.end(), [&](uchar votes) { return votes > threshold; });
  if (passing * 100 > static_cast<long>(caccum.size())) {
    // The standard transform lists the pixels again.
    std::vector<cv::Point>().swap(points);
    return StandardHoughLines(edges, s.rho, s.theta, threshold);
  }
  return RefinedLines(caccum, points, s, threshold);
}

}  // namespace analysis
