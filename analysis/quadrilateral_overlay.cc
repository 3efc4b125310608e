#include "analysis/quadrilateral_overlay.h"

#include <opencv2/imgproc.hpp>

void DrawQuadrilaterals(const cv::Mat& frame, const QuadList& quads, ImageDisplay& display) {
  cv::Mat drawing = frame.clone();
  for (size_t i = 0; i + 4 <= quads.size(); i += 4) {
    const cv::Point* corners = &quads[i];
    const int count = 4;
    cv::polylines(drawing, &corners, &count, 1, true, cv::Scalar(0, 255, 0), 3, cv::LINE_AA, 0);
  }
  display.ShowImage(kQuadsWindow, drawing);
}
