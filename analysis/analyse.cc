#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "analysis/contours/quadrilateral_overlay.h"
#include "analysis/contours/quadrilaterals.h"
#include "analysis/edges/edge_stage.h"
#include "analysis/frame_cost.h"
#include "analysis/frame_region.h"
#include "analysis/hough_lines.h"
#include "analysis/modes.h"
#include "rectangulos/analysis.h"

using analysis::AnalyseWithin;
using analysis::DetectEdges;
using analysis::DrawLines;
using analysis::DrawQuadrilaterals;
using analysis::DrawSegments;
using analysis::EdgeStage;
using analysis::FindLines;
using analysis::FindQuadrilaterals;
using analysis::FindSegments;
using analysis::IsKnownMode;
using analysis::MakesEdgeImage;
using analysis::RecordOf;
using analysis::ResultKind;
using analysis::ShapeRefusal;
using analysis::ShapeRefusalMessage;
using analysis::Transform;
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

// The edges the mode's search starts from; none when it binarises the frame itself.
cv::Mat EdgesFor(const cv::Mat& frame, EdgeStage stage) {
  switch (stage) {
    case EdgeStage::kPerChannel:
      return cv::Mat();
    case EdgeStage::kGreyCanny:
      return DetectEdges(frame);
  }
  throw std::invalid_argument("unknown edge stage");
}

// What the mode's transform finds, in the frame or in its edges.
void Search(const cv::Mat& frame, const cv::Mat& edges, const AnalysisSettings& settings,
            FrameAnalysis& found) {
  switch (RecordOf(settings.mode).transform) {
    case Transform::kQuadrilaterals:
      found.quads = FindQuadrilaterals(frame);
      return;
    case Transform::kProbabilisticHough:
      found.segments = FindSegments(edges, settings.threshold);
      return;
    case Transform::kStandardHough:
    case Transform::kMultiScaleHough:
      found.lines = FindLines(edges, settings.mode, settings.threshold);
      return;
  }
}

// Whether a transform runs on one thread: the others split their work across OpenCV's threads
// themselves (inside another parallel loop they would run on one).
bool RunsOnOneThread(Transform transform) {
  switch (transform) {
    case Transform::kProbabilisticHough:
      return true;
    case Transform::kQuadrilaterals:
    case Transform::kStandardHough:
    case Transform::kMultiScaleHough:
      break;
  }
  return false;
}

// The search, and the edge image as BGR beside it while a search that runs on one thread goes
// on: the grey-to-BGR copy is short. The edge image returned is complete, made before anything
// is drawn.
void SearchAndShowEdges(const cv::Mat& frame, const cv::Mat& edges,
                        const AnalysisSettings& settings, FrameAnalysis& found) {
  if (!RunsOnOneThread(RecordOf(settings.mode).transform)) {
    Search(frame, edges, settings, found);
    cv::cvtColor(edges, found.edges, cv::COLOR_GRAY2BGR);
    return;
  }
  cv::parallel_for_(
      cv::Range(0, 2),
      [&](const cv::Range& range) {
        for (int task = range.start; task < range.end; ++task) {
          if (task == 1) {
            cv::cvtColor(edges, found.edges, cv::COLOR_GRAY2BGR);
          } else {
            Search(frame, edges, settings, found);
          }
        }
      },
      2);
}

// A copy of the frame with what was found drawn on it.
cv::Mat Drawn(const cv::Mat& frame, const FrameAnalysis& found) {
  cv::Mat drawn;
  switch (RecordOf(found.mode).result) {
    case ResultKind::kQuadrilaterals:
      return DrawQuadrilaterals(frame, found.quads);
    case ResultKind::kLines:
      drawn = frame.clone();
      DrawLines(found.lines, drawn);
      break;
    case ResultKind::kSegments:
      drawn = frame.clone();
      DrawSegments(found.segments, drawn);
      break;
  }
  return drawn;
}

}  // namespace

// The version this library was built as, whatever header a program was compiled against.
const char* rectangulos::Version() { return RECTANGULOS_VERSION; }

FrameAnalysis rectangulos::Analyse(const cv::Mat& frame, const AnalysisSettings& settings) {
  CheckArguments(frame, settings);
  FrameAnalysis found;
  found.mode = settings.mode;
  if (frame.empty()) return found;
  const EdgeStage stage = RecordOf(settings.mode).edge_stage;
  const cv::Mat edges = EdgesFor(frame, stage);
  if (settings.images && MakesEdgeImage(stage)) {
    SearchAndShowEdges(frame, edges, settings, found);
  } else {
    Search(frame, edges, settings, found);
  }
  if (settings.images) found.annotated = Drawn(frame, found);
  return found;
}

FrameAnalysis rectangulos::AnalyseRegion(const cv::Mat& frame, const AnalysisSettings& settings,
                                         const cv::Rect& region) {
  // A wrong mode or threshold is told as Analyse tells it, whatever the region.
  CheckArguments(frame, settings);
  return AnalyseWithin(frame, settings, region, rectangulos::Analyse);
}
