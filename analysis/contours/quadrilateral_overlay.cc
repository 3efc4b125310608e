#include "analysis/contours/quadrilateral_overlay.h"

#include <opencv2/imgproc.hpp>

using rectangulos::QuadList;

namespace analysis {

cv::Mat DrawQuadrilaterals(const cv::Mat& frame, const QuadList& quads) {
  const cv::Scalar kGreen(0, 255, 0);
  constexpr int kThickness = 3;
  cv::Mat drawing = frame.clone();
  for (size_t i = 0; i + 4 <= quads.size(); i += 4) {
    const cv::Point* corners = &quads[i];
    const int count = 4;
    cv::polylines(drawing, &corners, &count, 1, true, kGreen, kThickness, cv::LINE_AA, 0);
  }
  return drawing;
}

}  // namespace analysis
