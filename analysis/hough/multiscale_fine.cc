#include "analysis/hough/multiscale_fine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <opencv2/core/utility.hpp>

#include "analysis/runtime/stop_request.h"

namespace analysis {

// HoughLinesSDiv refines a coarse cell (ri, ti) with every pixel: for each fine angle ti1, the
// pixel of distance r and fine direction ti0 votes in fine row cvFloor(r * c - r0) with
// c = sinTable[|ti2|], ti2 = (ti * stn - ti0 + ti1) * 5, and r0 = ri * srn; rows outside
// 0 to srn - 1 go to two overflow slots that nothing reads.
//
// Here the pixels of one direction ti0 share c, and for c > 0 the row r * c - r0, computed
// in the same float operations, never decreases as r grows (float rounding is monotone). So
// among a direction's pixels sorted by distance, those of each row form one run, found by
// binary search with the very same computation; a run of n pixels adds n votes, modulo 256 as
// n single votes would. For c <= 0, r * c <= 0, so r * c - r0 < 0 whenever r0 > 0: no votes;
// only the cells of row 0 (r0 = 0) count such pixels one by one.
namespace {

// The fine votes of one direction's pixels (distances first to last, increasing) at the fine
// angle ti1: the runs of each row.
void VoteRuns(const float* first, const float* last, float c, float r0, int ti1, const Steps& s,
              uchar* mcaccum) {
  const auto row_of = [c, r0](float r) { return cvFloor(r * c - r0); };
  if (c > 0) {
    const float* begin = std::partition_point(first, last, [&](float r) { return row_of(r) < 0; });
    for (int row = 0; row < s.srn && begin != last; row++) {
      const float* end =
          std::partition_point(begin, last, [&](float r) { return row_of(r) <= row; });
      mcaccum[row * s.stn + ti1] = static_cast<uchar>(mcaccum[row * s.stn + ti1] + (end - begin));
      begin = end;
    }
  } else if (r0 == 0) {
    for (const float* r = first; r != last; ++r) {
      const int row = row_of(*r);
      if (row >= 0 && row < s.srn) mcaccum[row * s.stn + ti1]++;
    }
  }
}

// The fine angle step of the pixel's direction.
int FineStepOf(cv::Point p, const Steps& s) {
  const float yc = static_cast<float>(p.y) + 0.5f, xc = static_cast<float>(p.x) + 0.5f;
  return cvFloor((PolarAngle(xc, yc) + CV_PI * 0.5) * s.istheta);
}

// The distance of the pixel in fine rho steps.
float FineDistanceOf(cv::Point p, const Steps& s) {
  const float yc = static_cast<float>(p.y) + 0.5f, xc = static_cast<float>(p.x) + 0.5f;
  return PolarDistance(xc, yc) * s.isrho;
}

// Each step's pixels counted, and their distances laid out step after step (a counting sort):
// only the distances are kept, 4 bytes a pixel, and the bins are sorted apart. A direction's
// angle lies within 0 to 2 pi (fastAtan2's degrees), so its step within 0 to 2.5 pi / stheta
// (and one more for the rounding).
FinePixels BinnedByStep(const std::vector<cv::Point>& points, const Steps& s) {
  std::vector<int> next(static_cast<size_t>(cvFloor(CV_PI * 2.5 * s.istheta)) + 3, 0);
  for (const cv::Point& p : points) next[FineStepOf(p, s) + 1]++;
  FinePixels pixels;
  for (size_t step = 0; step + 1 < next.size(); step++) {
    if (next[step + 1] > 0) {
      pixels.ti0.push_back(static_cast<int>(step));
      pixels.start.push_back(next[step]);
    }
    next[step + 1] += next[step];
  }
  pixels.start.push_back(static_cast<int>(points.size()));
  pixels.r.resize(points.size());
  for (const cv::Point& p : points) pixels.r[next[FineStepOf(p, s)]++] = FineDistanceOf(p, s);
  return pixels;
}

}  // namespace

FinePixels MakeFinePixels(const std::vector<cv::Point>& points, const Steps& s) {
  FinePixels pixels = BinnedByStep(points, s);
  cv::parallel_for_(cv::Range(0, static_cast<int>(pixels.ti0.size())), [&](const cv::Range& range) {
    for (int bin = range.start; bin < range.end && !StopAsked(); bin++) {
      std::sort(pixels.r.begin() + pixels.start[bin], pixels.r.begin() + pixels.start[bin + 1]);
    }
  });
  EndIfStopAsked();
  return pixels;
}

std::vector<float> MakeSinTable(const Steps& s) {
  std::vector<float> sinTable(static_cast<size_t>(5) * s.tn * s.stn);
  // In float, as OpenCV 4.6's build calls cosf here; the double cosine differs in 17 entries.
  for (size_t index = 0; index < sinTable.size(); index++) {
    sinTable[index] = static_cast<float>(std::cos(s.stheta * static_cast<int>(index) * 0.2f));
  }
  return sinTable;
}

void RefineCell(int ri, int ti, const FinePixels& pixels, const std::vector<float>& sinTable,
                const Steps& s, uchar* mcaccum) {
  std::fill(mcaccum, mcaccum + s.sfn, 0);
  const float r0 = static_cast<float>(ri) * s.srn;
  const int last = static_cast<int>(sinTable.size()) - 1;
  for (size_t b = 0; b < pixels.ti0.size(); b++) {
    const float* first = pixels.r.data() + pixels.start[b];
    const float* end = pixels.r.data() + pixels.start[b + 1];
    int ti2 = (ti * s.stn - pixels.ti0[b]) * 5;
    for (int ti1 = 0; ti1 < s.stn; ti1++, ti2 += 5) {
      // The index stays within the table for any direction of a pixel; min() only guards it.
      VoteRuns(first, end, sinTable[std::min(std::abs(ti2), last)], r0, ti1, s, mcaccum);
    }
  }
}

}  // namespace analysis
