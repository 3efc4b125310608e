#include "analysis/multiscale_hough.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <opencv2/imgproc.hpp>

#include "analysis/multiscale_coarse.h"
#include "analysis/multiscale_steps.h"
#include "analysis/standard_hough.h"

// Mirrors HoughLinesSDiv of OpenCV 4.6 (modules/imgproc/src/hough.cpp), operation for
// operation in the same float and double types, and keeps its names (rn, tn, caccum, mcaccum,
// ti0, ti1, ti2, r0, rv, phi, phi1, theta_it, halftn, sinTable, lst):
//  1. every edge pixel votes, from its polar position (r, t), along its sinusoid in the coarse
//     uchar accumulator caccum (rn x tn cells, wrapping past 255), once per run of one cell;
//  2. when more than one cell in a hundred passes threshold, the standard transform answers;
//  3. otherwise each passing cell, in row order, is refined srn x stn times in mcaccum by every
//     pixel, and each fine cell over threshold is inserted into lst before the listed cells of
//     at most its votes.
// Where OpenCV asserts (a vote beyond the accumulator: pixels past the diagonal rounded down
// to whole rho steps, or angle sums that drift past a right angle in images some 20,000
// pixels across) the vote is skipped; it lies outside the lines the accumulator can report.
namespace {

// An edge pixel as the refinement sees it: its distance in fine rho steps and the fine angle
// step of its direction, both computed as HoughLinesSDiv computes them for every cell.
struct FinePoint {
  float r;
  int ti0;
};

// The pixels for the refinement, by increasing distance.
std::vector<FinePoint> FinePoints(const std::vector<cv::Point>& points, const Steps& s) {
  std::vector<FinePoint> fine;
  fine.reserve(points.size());
  for (const cv::Point& p : points) {
    const float yc = static_cast<float>(p.y) + 0.5f, xc = static_cast<float>(p.x) + 0.5f;
    const float t = PolarAngle(xc, yc);
    const float r = PolarDistance(xc, yc) * s.isrho;
    fine.push_back({r, cvFloor((t + CV_PI * 0.5) * s.istheta)});
  }
  // Votes only add up, so their order does not matter; sorted, the pixels too near the
  // origin to reach a cell can be passed over (see RefineCell).
  std::stable_sort(fine.begin(), fine.end(),
                   [](const FinePoint& a, const FinePoint& b) { return a.r < b.r; });
  return fine;
}

// Stage 3 for the coarse cell (ri, ti): the srn x stn fine votes, in mcaccum[0, sfn), with
// OpenCV's overflow slots mcaccum[-1] and mcaccum[sfn] around them.
void RefineCell(int ri, int ti, const std::vector<FinePoint>& fine,
                const std::vector<float>& sinTable, const Steps& s, uchar* mcaccum) {
  std::fill(mcaccum - 1, mcaccum + s.sfn + 1, 0);
  const float r0 = static_cast<float>(ri) * s.srn;
  // A pixel nearer than r0 has r * cos(...) - r0 < 0 (the cosines are at most 1), so all its
  // votes go to mcaccum[-1]; it is skipped.
  const auto first = std::lower_bound(fine.begin(), fine.end(), r0,
                                      [](const FinePoint& p, float r) { return p.r < r; });
  const int last = static_cast<int>(sinTable.size()) - 1;
  for (auto p = first; p != fine.end(); ++p) {
    int ti2 = (ti * s.stn - p->ti0) * 5;
    for (int ti1 = 0; ti1 < s.stn; ti1++, ti2 += 5) {
      // The index stays within the table for any direction of a pixel; min() only guards it.
      const float rv = p->r * sinTable[std::min(std::abs(ti2), last)] - r0;
      int i = cvFloor(rv) * s.stn + ti1;
      i = std::min(std::max(i, -1), s.sfn);
      mcaccum[i]++;
    }
  }
}

// A fine cell listed as a line.
struct HoughIndex {
  int value;
  float rho, theta;
};

// Stage 3's list: each fine cell of more votes than threshold goes in before every listed
// cell of at most its votes, as OpenCV shifts them. (OpenCV compares with the list's last
// entry, a marker of threshold votes that, with every line kept, always stays last.)
void ListPeaks(int ri, int ti, const uchar* mcaccum, const Steps& s, int threshold,
               std::vector<HoughIndex>& lst) {
  for (int index = 0; index < s.sfn; index++) {
    if (mcaccum[index] <= threshold) continue;
    const HoughIndex vi{mcaccum[index], index / s.stn * s.srho + ri * s.rho,
                        index % s.stn * s.stheta + ti * s.theta - static_cast<float>(CV_PI * 0.5)};
    // From the back, as OpenCV shifts: new cells are mostly weak, and the list long.
    const auto stronger = std::find_if(lst.rbegin(), lst.rend(),
                                       [&](const HoughIndex& e) { return e.value > vi.value; });
    lst.insert(stronger.base(), vi);
  }
}

// Stage 3 over every coarse cell over threshold.
std::vector<cv::Vec2f> RefinedLines(const std::vector<uchar>& caccum,
                                    const std::vector<cv::Point>& points, const Steps& s,
                                    int threshold) {
  std::vector<float> sinTable(static_cast<size_t>(5) * s.tn * s.stn);
  // In float, as OpenCV 4.6's build calls cosf here; the double cosine differs in 17 entries.
  for (size_t index = 0; index < sinTable.size(); index++) {
    sinTable[index] = static_cast<float>(std::cos(s.stheta * static_cast<int>(index) * 0.2f));
  }
  const std::vector<FinePoint> fine = FinePoints(points, s);
  std::vector<uchar> buffer(s.sfn + 2);
  std::vector<HoughIndex> lst;
  for (int ri = 0; ri < s.rn; ri++) {
    for (int ti = 0; ti < s.tn; ti++) {
      if (caccum[static_cast<size_t>(ri) * s.tn + ti] <= threshold) continue;
      RefineCell(ri, ti, fine, sinTable, s, buffer.data() + 1);
      ListPeaks(ri, ti, buffer.data() + 1, s, threshold, lst);
    }
  }
  std::vector<cv::Vec2f> lines;
  for (const HoughIndex& e : lst) lines.emplace_back(e.rho, e.theta);
  return lines;
}

}  // namespace

std::vector<cv::Vec2f> MultiScaleHoughLines(const cv::Mat& edges, double rho, double theta,
                                            int threshold, int srn, int stn) {
  CV_Assert(edges.type() == CV_8UC1 && srn > 0 && stn > 0);
  threshold = std::min(threshold, 255);
  const Steps s =
      MakeSteps(edges.size(), static_cast<float>(rho), static_cast<float>(theta), srn, stn);
  std::vector<cv::Point> points;
  const std::vector<uchar> caccum = CoarseAccumulator(edges, s, points);
  const auto passing =
      std::count_if(caccum.begin(), caccum.end(), [&](uchar votes) { return votes > threshold; });
  if (passing * 100 > static_cast<long>(caccum.size())) {
    return StandardHoughLines(edges, s.rho, s.theta, threshold);
  }
  return RefinedLines(caccum, points, s, threshold);
}
