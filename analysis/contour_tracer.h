// The contours mode's contour search, cut down to the contours that can matter: the same tracer
// as FindContoursLikeLegacy, read through OpenCV's C interface, which gives every contour's
// bounding box as it is traced, so small contours are dropped without being copied out.
#ifndef ANALYSIS_CONTOUR_TRACER_H_
#define ANALYSIS_CONTOUR_TRACER_H_

#include <opencv2/core.hpp>
#include <vector>

/// OpenCV's C memory storage, which the tracer keeps between images.
struct CvMemStorage;

/// Traces binary images with working memory kept from one image to the next.
class ContourTracer {
 public:
  /// Creates the tracer's memory storage.
  ContourTracer();
  /// Releases the memory storage.
  ~ContourTracer();
  ContourTracer(const ContourTracer&) = delete;
  ContourTracer& operator=(const ContourTracer&) = delete;

  /// Puts into contours[0, n) and returns n: the contours of binary, in FindContoursLikeLegacy's
  /// order, that have 4 points or more and a bounding box whose (width - 1) x (height - 1)
  /// exceeds min_box_area. Later elements of contours are left as they were. binary is changed
  /// as by FindContoursLikeLegacy.
  size_t FindLargeContours(cv::Mat& binary, double min_box_area,
                           std::vector<std::vector<cv::Point>>& contours);

 private:
  CvMemStorage* storage_;
};

#endif  // ANALYSIS_CONTOUR_TRACER_H_
