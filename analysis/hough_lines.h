// The three Hough modes: standard, probabilistic and multi-scale line detection on an edge
// image, with the results drawn onto the frame.
#ifndef ANALYSIS_HOUGH_LINES_H_
#define ANALYSIS_HOUGH_LINES_H_

#include <opencv2/core.hpp>

#include "analysis/analysis_seams.h"
#include "analysis/frame_storage.h"

/// Finds lines (modes 1 and 3) or segments (mode 2) in edges with the accumulator threshold
/// taken from the slider, leaves in storage.lines or storage.segments exactly those it draws,
/// and draws them onto frame.
void DrawHoughLines(const cv::Mat& edges, FrameStorage& storage, cv::Mat& frame, int mode,
                    const AnalysisPanel& panel);

/// DrawHoughLines' search alone, for a slider value: fills storage.lines (modes 1 and 3, at
/// most the first 100) or storage.segments (mode 2). Touches nothing else.
void FindHoughLines(const cv::Mat& edges, int mode, int slider, FrameStorage& storage);

/// DrawHoughLines' drawing alone: storage's lines (modes 1 and 3) or segments (mode 2) onto
/// frame.
void DrawFoundLines(const FrameStorage& storage, int mode, cv::Mat& frame);

/// End points of the line x cos(theta) + y sin(theta) = rho, 1000 pixels either side of the
/// foot of the perpendicular from the origin.
std::pair<cv::Point, cv::Point> LineEndPoints(float rho, float theta);

#endif  // ANALYSIS_HOUGH_LINES_H_
