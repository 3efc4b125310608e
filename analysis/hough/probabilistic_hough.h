// The probabilistic Hough transform for line segments, segment for segment OpenCV 4.6's
// (cv::HoughLinesP and cvHoughLines2 with CV_HOUGH_PROBABILISTIC, every segment kept), and with
// sound segments in images over 32,767 pixels on a side, where OpenCV 4.6's fixed point
// overflows. Any thread may call it; the caller owns the edge image and the returned segments,
// and each calling thread keeps its working buffers from one call to the next. A stop asked
// (stop_request.h) ends it with AnalysisStopped.
#ifndef ANALYSIS_HOUGH_PROBABILISTIC_HOUGH_H_
#define ANALYSIS_HOUGH_PROBABILISTIC_HOUGH_H_

#include <opencv2/core.hpp>
#include <vector>

namespace analysis {

/// The segments of an 8-bit edge image with steps rho (pixels) and theta (radians): found
/// where a cell reaches threshold votes, at least line_length long, with gaps of at most
/// line_gap pixels; in the order found.
std::vector<cv::Vec4i> ProbabilisticHoughSegments(const cv::Mat& edges, float rho, float theta,
                                                  int threshold, int line_length, int line_gap);

/// The most bytes ProbabilisticHoughSegments works in for an edge image of size, whatever it
/// holds, beyond a list of its edge pixels (8 bytes each) and the segments: the accumulator (in
/// 32-bit counts, the wider of its two) and the mask of the pixels.
size_t ProbabilisticHoughBytes(cv::Size size, float rho, float theta);

}  // namespace analysis

#endif  // ANALYSIS_HOUGH_PROBABILISTIC_HOUGH_H_
