#include "analysis/multiscale_fine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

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

}  // namespace

FinePixels MakeFinePixels(const std::vector<cv::Point>& points, const Steps& s) {
  std::vector<std::pair<int, float>> polar;
  polar.reserve(points.size());
  for (const cv::Point& p : points) {
    const float yc = static_cast<float>(p.y) + 0.5f, xc = static_cast<float>(p.x) + 0.5f;
    const float t = PolarAngle(xc, yc);
    polar.emplace_back(cvFloor((t + CV_PI * 0.5) * s.istheta), PolarDistance(xc, yc) * s.isrho);
  }
  std::sort(polar.begin(), polar.end());
  FinePixels pixels;
  pixels.r.reserve(polar.size());
  for (size_t k = 0; k < polar.size(); k++) {
    if (k == 0 || polar[k].first != polar[k - 1].first) {
      pixels.ti0.push_back(polar[k].first);
      pixels.start.push_back(static_cast<int>(k));
    }
    pixels.r.push_back(polar[k].second);
  }
  pixels.start.push_back(static_cast<int>(polar.size()));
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
