// The standard Hough transform for lines, line for line OpenCV 4.6's (cv::HoughLines and
// cvHoughLines2 with srn = stn = 0, angles 0 to pi, every line kept), its voting split across
// OpenCV's threads. Any thread may call it; the caller owns the edge image and the returned
// lines. Each calling thread keeps its accumulator from one call to the next. A stop asked
// (stop_request.h) ends it with AnalysisStopped.
#ifndef ANALYSIS_HOUGH_STANDARD_HOUGH_H_
#define ANALYSIS_HOUGH_STANDARD_HOUGH_H_

#include <opencv2/core.hpp>
#include <vector>

namespace analysis {

/// The lines of the standard transform of an 8-bit edge image, with steps rho (pixels) and theta
/// (radians): cells of more than threshold votes that are local maxima, strongest first.
std::vector<cv::Vec2f> StandardHoughLines(const cv::Mat& edges, float rho, float theta,
                                          int threshold);

/// The most bytes StandardHoughLines works in for an edge image of size, whatever it holds,
/// beyond the coordinates of its edge pixels (8 bytes each): the accumulator, the candidates and
/// the lines they become.
size_t StandardHoughBytes(cv::Size size, float rho, float theta, int threshold);

}  // namespace analysis

#endif  // ANALYSIS_HOUGH_STANDARD_HOUGH_H_
