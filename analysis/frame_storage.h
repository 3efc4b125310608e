// The per-frame working memory of the analysis. ProcessFrame owns one for the length of a call;
// nothing in it survives into the next frame.
#ifndef ANALYSIS_FRAME_STORAGE_H_
#define ANALYSIS_FRAME_STORAGE_H_

#include <opencv2/core.hpp>
#include <vector>

/// Vertices of the detected quadrilaterals, four consecutive points each, in contour order.
using QuadList = std::vector<cv::Point>;

/// The quadrilateral and line buffers of one frame's analysis.
struct FrameStorage {
  QuadList quads;
  /// (rho, theta) of the lines found by the standard and multi-scale transforms.
  std::vector<cv::Vec2f> lines;
  /// (x1, y1, x2, y2) of the segments found by the probabilistic transform.
  std::vector<cv::Vec4i> segments;
};

#endif  // ANALYSIS_FRAME_STORAGE_H_
