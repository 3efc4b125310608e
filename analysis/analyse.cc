#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "analysis/edge_stage.h"
#include "analysis/frame_cost.h"
#include "analysis/hough_lines.h"
#include "analysis/modes.h"
#include "analysis/quadrilateral_overlay.h"
#include "analysis/quadrilaterals.h"
#include "rectangulos/analysis.h"

using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;
using rectangulos::kMaxThreshold;
using rectangulos::kMinThreshold;

namespace {

void CheckArguments(const cv::Mat& frame, const AnalysisSettings& settings) {
  if (!frame.empty() && frame.type() != CV_8UC3) {
    throw std::invalid_argument("the frame must be 8-bit BGR (CV_8UC3)");
  }
  if (!IsKnownMode(settings.mode)) throw std::invalid_argument("unknown analysis mode");
  if (settings.threshold < kMinThreshold || settings.threshold > kMaxThreshold) {
    throw std::invalid_argument("the threshold must be " + std::to_string(kMinThreshold) + " to " +
                                std::to_string(kMaxThreshold));
  }
  // Before anything is allocated: a shape past the limits would take gigabytes or minutes.
  if (const std::optional<std::string> cause = ShapeRefusal(settings.mode, frame.size())) {
    throw std::length_error(ShapeRefusalMessage(frame.size(), *cause));
  }
}

void FindLinesOrSegments(const cv::Mat& edges, const AnalysisSettings& settings,
                         FrameAnalysis& found) {
  switch (settings.mode) {
    case AnalysisMode::kProbabilisticHough:
      found.segments = FindSegments(edges, settings.threshold);
      return;
    case AnalysisMode::kStandardHough:
    case AnalysisMode::kMultiScaleHough:
      found.lines = FindLines(edges, settings.mode, settings.threshold);
      return;
    case AnalysisMode::kContours:
      break;
  }
  throw std::invalid_argument("no lines in this mode");
}

// The Hough modes: lines or segments found in the edge image and drawn on a copy of the frame.
void AnalyseLines(const cv::Mat& frame, const AnalysisSettings& settings, FrameAnalysis& found) {
  const cv::Mat edges = DetectEdges(frame);
  if (!settings.images) {
    FindLinesOrSegments(edges, settings, found);
    return;
  }
  // The edge image returned is complete: made before the lines are drawn. The line transforms
  // split their work across OpenCV's threads themselves (inside another parallel loop they
  // would run on one), and the grey-to-BGR copy is short; the probabilistic transform runs on
  // one thread, so the copy goes side by side with it.
  if (settings.mode != AnalysisMode::kProbabilisticHough) {
    FindLinesOrSegments(edges, settings, found);
    cv::cvtColor(edges, found.edges, cv::COLOR_GRAY2BGR);
  } else {
    cv::parallel_for_(
        cv::Range(0, 2),
        [&](const cv::Range& range) {
          for (int task = range.start; task < range.end; ++task) {
            if (task == 1) {
              cv::cvtColor(edges, found.edges, cv::COLOR_GRAY2BGR);
            } else {
              FindLinesOrSegments(edges, settings, found);
            }
          }
        },
        2);
  }
  found.annotated = frame.clone();
  DrawSegments(found.segments, found.annotated);
  DrawLines(found.lines, found.annotated);
}

}  // namespace

// The version this library was built as, whatever header a program was compiled against.
const char* rectangulos::Version() { return RECTANGULOS_VERSION; }

FrameAnalysis rectangulos::Analyse(const cv::Mat& frame, const AnalysisSettings& settings) {
  CheckArguments(frame, settings);
  FrameAnalysis found;
  found.mode = settings.mode;
  if (frame.empty()) return found;
  if (RecordOf(settings.mode).edge_image) {
    AnalyseLines(frame, settings, found);
  } else {
    found.quads = FindQuadrilaterals(frame);
    if (settings.images) found.annotated = DrawQuadrilaterals(frame, found.quads);
  }
  return found;
}
