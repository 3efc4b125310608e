#include "analysis/quadrilaterals.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

double CornerCosine(cv::Point p1, cv::Point p2, cv::Point p0) {
  const double dx1 = p1.x - p0.x, dy1 = p1.y - p0.y;
  const double dx2 = p2.x - p0.x, dy2 = p2.y - p0.y;
  return (dx1 * dx2 + dy1 * dy2) /
         std::sqrt((dx1 * dx1 + dy1 * dy1) * (dx2 * dx2 + dy2 * dy2) + 1e-10);
}

void FindContoursLikeLegacy(cv::Mat& binary, std::vector<std::vector<cv::Point>>& contours) {
  cv::rectangle(binary, cv::Rect(0, 0, binary.cols, binary.rows), cv::Scalar(0));
  cv::findContours(binary, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
}

namespace {

// Gaussian pyramid down and up again: removes noise before binarisation.
cv::Mat SmoothByPyramid(const cv::Mat& frame, int width, int height) {
  cv::Mat working = frame(cv::Rect(0, 0, width, height));
  cv::Mat half, smoothed;
  cv::pyrDown(working, half, cv::Size(width / 2, height / 2));
  cv::pyrUp(half, smoothed, working.size());
  return smoothed;
}

// Level 0 is dilated Canny edges; levels 1 to 10 are thresholds 46 to 255.
void Binarise(const cv::Mat& channel, int level, cv::Mat& binary) {
  if (level == 0) {
    cv::Canny(channel, binary, 0, 80, 5);
    cv::dilate(binary, binary, cv::Mat(), cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
  } else {
    cv::threshold(channel, binary, (level + 1) * 255 / 11, 255, cv::THRESH_BINARY);
  }
}

// The largest |cosine| at the corners p1, p2 and p3; the corner at p0 is not tested.
double LargestCornerCosine(const std::vector<cv::Point>& p) {
  double s = 0;
  for (int i = 2; i < 5; ++i) {
    s = std::max(s, std::fabs(CornerCosine(p[i % 4], p[i - 2], p[i - 1])));
  }
  return s;
}

}  // namespace

bool QualifiesAsQuadrilateral(const std::vector<cv::Point>& polygon) {
  return polygon.size() == 4 && std::fabs(cv::contourArea(polygon)) > 1000 &&
         cv::isContourConvex(polygon) && LargestCornerCosine(polygon) < 0.3;
}

const QuadList& FindQuadrilaterals(const cv::Mat& frame, FrameStorage& storage) {
  const int width = frame.cols & -2, height = frame.rows & -2;
  storage.quads.clear();
  if (width == 0 || height == 0) return storage.quads;

  const cv::Mat working = SmoothByPyramid(frame, width, height);
  cv::Mat channel, binary;
  for (int c = 0; c < 3; ++c) {
    cv::extractChannel(working, channel, c);
    for (int level = 0; level < 11; ++level) {
      Binarise(channel, level, binary);
      FindContoursLikeLegacy(binary, storage.contours);
      for (const std::vector<cv::Point>& contour : storage.contours) {
        cv::approxPolyDP(contour, storage.polygon, cv::arcLength(contour, true) * 0.02, true);
        if (QualifiesAsQuadrilateral(storage.polygon)) {
          storage.quads.insert(storage.quads.end(), storage.polygon.begin(), storage.polygon.end());
        }
      }
    }
  }
  return storage.quads;
}
