// The contours mode's contour search, cut down to the contours that can matter. It follows
// borders exactly as OpenCV's legacy contour finder does for a list of contours with their
// corner points (clearing the image's one-pixel frame first, as that finder did), but keeps
// only the contours a caller wants, without that finder's sequence storage and extra passes.
#ifndef ANALYSIS_CONTOURS_CONTOUR_TRACER_H_
#define ANALYSIS_CONTOURS_CONTOUR_TRACER_H_

#include <opencv2/core.hpp>
#include <vector>

namespace analysis {

/// Traces binary images with working memory kept from one image to the next: a few flat
/// buffers, whose size settles at the largest image's needs.
class ContourTracer {
 public:
  /// Traces binary (8-bit, one channel, 0 for background and 255 for foreground, as thresholds
  /// and edge detectors give it; used as working memory) and keeps its contours that have at
  /// least min_points points and a bounding box whose (width - 1) x (height - 1) exceeds
  /// min_box_area; returns how many.
  size_t FindLargeContours(cv::Mat& binary, size_t min_points, double min_box_area);

  /// The i-th kept contour, in the legacy finder's order and with its points, as a column
  /// of CV_32SC2 points; valid until the next FindLargeContours.
  cv::Mat Contour(size_t i);

 private:
  /// Follows one border from its first pixel, marking it, and appends its points to points_;
  /// returns its bounding box. deltas[s] is the offset of the neighbour in direction s % 8.
  cv::Rect FollowBorder(schar* first, cv::Point origin, bool hole, const int* deltas);

  /// Points of the kept contours one after another, in the order they were met, and then
  /// those of the contour being followed.
  std::vector<cv::Point> points_;
  /// Where each kept contour ends in points_.
  std::vector<size_t> ends_;
};

}  // namespace analysis

#endif  // ANALYSIS_CONTOURS_CONTOUR_TRACER_H_
