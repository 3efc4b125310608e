// The contours mode's contour search, cut down to the contours that can matter. It follows
// borders exactly as OpenCV's contour finder does for a list of contours with their corner
// points (the finder FindContoursLikeLegacy uses), but keeps only the contours a caller wants,
// and without that finder's sequence storage and extra passes.
#ifndef ANALYSIS_CONTOUR_TRACER_H_
#define ANALYSIS_CONTOUR_TRACER_H_

#include <opencv2/core.hpp>
#include <vector>

/// Traces binary images with working memory kept from one image to the next.
class ContourTracer {
 public:
  /// Puts into contours[0, n) and returns n: the contours of binary, in FindContoursLikeLegacy's
  /// order and with its points, that have at least min_points points and a bounding box whose
  /// (width - 1) x (height - 1) exceeds min_box_area. Later elements of contours are left as
  /// they were. binary (8-bit, one channel, nonzero for foreground) is used as working memory.
  size_t FindLargeContours(cv::Mat& binary, size_t min_points, double min_box_area,
                           std::vector<std::vector<cv::Point>>& contours);

 private:
  /// Follows one border from its first pixel, marking it, into points_; its bounding box.
  /// deltas[s] is the offset of the neighbour in direction s % 8, for s up to 15.
  cv::Rect FollowBorder(schar* first, cv::Point origin, bool hole, const int* deltas);

  std::vector<cv::Point> points_;
  /// The kept contours, in the order they were met.
  std::vector<std::vector<cv::Point>> found_;
};

#endif  // ANALYSIS_CONTOUR_TRACER_H_
