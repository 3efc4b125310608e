// Everything both programs know of each analysis mode, in one record a mode: how it is named to
// the user and in files, what kind of result it finds, which edge stage and which transform it
// runs, whether it shows an edge image, and how it reads the threshold. Every other place reads a
// record, or switches over AnalysisMode, ResultKind, EdgeStage or Transform without a default,
// so that the compiler (-Werror=switch, in every build) points at each place a new mode, kind of
// result, edge stage or transform must be taught; the tests that hold every mode iterate kModes.
// Constant data and pure functions, any thread.
#ifndef ANALYSIS_MODES_H_
#define ANALYSIS_MODES_H_

#include <array>
#include <optional>
#include <string_view>

#include "analysis/hough/multiscale_hough.h"
#include "rectangulos/analysis.h"

namespace analysis {

/// What a mode finds, which decides where its detections are kept and how they are written.
enum class ResultKind {
  /// FrameAnalysis::quads.
  kQuadrilaterals,
  /// FrameAnalysis::lines, (rho, theta).
  kLines,
  /// FrameAnalysis::segments, (x1, y1, x2, y2).
  kSegments,
};

/// What a mode's search starts from.
enum class EdgeStage {
  /// The frame itself: the quadrilateral search binarises each colour channel on its own (Canny
  /// and ten thresholds, analysis/contours/quadrilaterals), with no edge image to show.
  kPerChannel,
  /// Grey, 3 x 3 Gaussian smoothing and Canny 100/250 (analysis/edges/edge_stage), shown in "Bordes
  /// de
  /// Canny".
  kGreyCanny,
};

/// What a mode searches with.
enum class Transform {
  /// Contours traced in each binary image, kept where they are convex, nearly right-angled
  /// quadrilaterals (analysis/contours/quadrilaterals).
  kQuadrilaterals,
  /// The standard Hough transform (analysis/hough/standard_hough).
  kStandardHough,
  /// The probabilistic Hough transform (analysis/hough/probabilistic_hough).
  kProbabilisticHough,
  /// The multi-scale Hough transform (analysis/hough/multiscale_hough).
  kMultiScaleHough,
};

/// The kind of result a transform finds.
constexpr ResultKind ResultOf(Transform transform) {
  switch (transform) {
    case Transform::kQuadrilaterals:
      return ResultKind::kQuadrilaterals;
    case Transform::kStandardHough:
    case Transform::kMultiScaleHough:
      return ResultKind::kLines;
    case Transform::kProbabilisticHough:
      return ResultKind::kSegments;
  }
  return ResultKind::kQuadrilaterals;
}

/// Whether an edge stage makes an edge image to show.
constexpr bool MakesEdgeImage(EdgeStage stage) {
  switch (stage) {
    case EdgeStage::kPerChannel:
      return false;
    case EdgeStage::kGreyCanny:
      return true;
  }
  return false;
}

/// One analysis mode.
struct ModeRecord {
  rectangulos::AnalysisMode mode;
  /// The item of the panel's mode list.
  const char* panel_item;
  /// The value of rectangulos-cli's --modo (and of the Python module's mode).
  const char* command_name;
  /// What it finds: ResultOf(transform).
  ResultKind result;
  /// Whether the mode searches a Canny edge image, shown in "Bordes de Canny":
  /// MakesEdgeImage(edge_stage).
  bool edge_image;
  /// A line needs more votes than this many times the threshold; 0 when the mode does not use
  /// the threshold.
  int votes_per_threshold;
  /// The highest threshold at which the mode can still find anything.
  int highest_useful_threshold;
  EdgeStage edge_stage;
  Transform transform;
};

/// Every mode, in the order of the panel's list. In the multi-scale mode a threshold over 42
/// asks for more votes than its accumulator can count (6 × 43 > 255), so it finds nothing: the
/// legacy call's result, kept.
inline constexpr std::array kModes = {
    ModeRecord{rectangulos::AnalysisMode::kContours, "Contornos", "contornos",
               ResultKind::kQuadrilaterals, false, 0, rectangulos::kMaxThreshold,
               EdgeStage::kPerChannel, Transform::kQuadrilaterals},
    ModeRecord{rectangulos::AnalysisMode::kStandardHough, "Transf. Hough", "hough",
               ResultKind::kLines, true, 3, rectangulos::kMaxThreshold, EdgeStage::kGreyCanny,
               Transform::kStandardHough},
    ModeRecord{rectangulos::AnalysisMode::kProbabilisticHough, "Transf. Hough Prob.", "hough-prob",
               ResultKind::kSegments, true, 1, rectangulos::kMaxThreshold, EdgeStage::kGreyCanny,
               Transform::kProbabilisticHough},
    ModeRecord{rectangulos::AnalysisMode::kMultiScaleHough, "Tr.. Hough multiescala",
               "hough-multiescala", ResultKind::kLines, true, 6, (kMostMultiScaleVotes - 1) / 6,
               EdgeStage::kGreyCanny, Transform::kMultiScaleHough},
};

/// Whether every record's kind of result and edge image follow from its transform and edge
/// stage, and the records follow AnalysisMode's values in order.
constexpr bool RecordsAgree() {
  for (size_t i = 0; i < kModes.size(); ++i) {
    const ModeRecord& record = kModes[i];
    if (static_cast<size_t>(record.mode) != i || record.result != ResultOf(record.transform) ||
        record.edge_image != MakesEdgeImage(record.edge_stage)) {
      return false;
    }
  }
  return true;
}
static_assert(RecordsAgree(), "a mode's record contradicts itself or is out of order");

/// The record of mode; throws std::invalid_argument for a value outside AnalysisMode.
const ModeRecord& RecordOf(rectangulos::AnalysisMode mode);

/// Whether mode is one of AnalysisMode's values.
bool IsKnownMode(rectangulos::AnalysisMode mode);

/// Whether mode uses the threshold.
inline bool UsesThreshold(rectangulos::AnalysisMode mode) {
  return RecordOf(mode).votes_per_threshold > 0;
}

/// The mode whose command name is name; nothing when there is none.
std::optional<rectangulos::AnalysisMode> ModeWithCommandName(std::string_view name);

/// The mode at index in the panel's list; nothing outside 0 to kModes.size() - 1.
std::optional<rectangulos::AnalysisMode> ModeAtListIndex(int index);

}  // namespace analysis

#endif  // ANALYSIS_MODES_H_
