#include <algorithm>

#include "rectangulos/analysis.h"

namespace {

// True when each corner of a lies within the tolerance of some corner of b.
bool CornersNear(const cv::Point* a, const cv::Point* b) {
  return std::all_of(a, a + 4, [b](cv::Point corner) {
    return std::any_of(b, b + 4, [corner](cv::Point other) {
      return cv::norm(corner - other) <= rectangulos::kSameRectangleTolerance;
    });
  });
}

}  // namespace

rectangulos::QuadList rectangulos::DistinctQuadrilaterals(const QuadList& quads) {
  QuadList kept;
  for (size_t i = 0; i + 4 <= quads.size(); i += 4) {
    const cv::Point* quad = &quads[i];
    bool seen = false;
    for (size_t k = 0; k < kept.size() && !seen; k += 4) {
      seen = CornersNear(quad, &kept[k]) && CornersNear(&kept[k], quad);
    }
    if (!seen) kept.insert(kept.end(), quad, quad + 4);
  }
  return kept;
}
