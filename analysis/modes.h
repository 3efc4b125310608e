// Everything both programs know of each analysis mode, in one record a mode: how it is named to
// the user and in files, what kind of result it finds, whether it searches an edge image, and
// how it reads the threshold. Every other place reads a record, or switches over AnalysisMode
// or ResultKind without a default, so that the compiler (-Wswitch) points at each place a new
// mode or a new kind of result must be taught. Constant data and pure functions, any thread.
#ifndef ANALYSIS_MODES_H_
#define ANALYSIS_MODES_H_

#include <array>
#include <optional>
#include <string_view>

#include "rectangulos/analysis.h"

/// What a mode finds, which decides where its detections are kept and how they are written.
enum class ResultKind {
  /// FrameAnalysis::quads.
  kQuadrilaterals,
  /// FrameAnalysis::lines, (rho, theta).
  kLines,
  /// FrameAnalysis::segments, (x1, y1, x2, y2).
  kSegments,
};

/// The most votes the multi-scale transform's coarse accumulator counts: one byte a cell, as the
/// legacy call's.
inline constexpr int kMostMultiScaleVotes = 255;

/// One analysis mode.
struct ModeRecord {
  rectangulos::AnalysisMode mode;
  /// The item of the panel's mode list.
  const char* panel_item;
  /// The value of rectangulos-cli's --modo (and of the Python module's mode).
  const char* command_name;
  ResultKind result;
  /// Whether the mode searches a Canny edge image, shown in "Bordes de Canny".
  bool edge_image;
  /// A line needs more votes than this many times the threshold; 0 when the mode does not use
  /// the threshold.
  int votes_per_threshold;
  /// The highest threshold at which the mode can still find anything.
  int highest_useful_threshold;
};

/// Every mode, in the order of the panel's list. In the multi-scale mode a threshold over 42
/// asks for more votes than its accumulator can count (6 × 43 > 255), so it finds nothing: the
/// legacy call's result, kept.
inline constexpr std::array<ModeRecord, 4> kModes = {{
    {rectangulos::AnalysisMode::kContours, "Contornos", "contornos", ResultKind::kQuadrilaterals,
     false, 0, rectangulos::kMaxThreshold},
    {rectangulos::AnalysisMode::kStandardHough, "Transf. Hough", "hough", ResultKind::kLines, true,
     3, rectangulos::kMaxThreshold},
    {rectangulos::AnalysisMode::kProbabilisticHough, "Transf. Hough Prob.", "hough-prob",
     ResultKind::kSegments, true, 1, rectangulos::kMaxThreshold},
    {rectangulos::AnalysisMode::kMultiScaleHough, "Tr.. Hough multiescala", "hough-multiescala",
     ResultKind::kLines, true, 6, (kMostMultiScaleVotes - 1) / 6},
}};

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

/// The mode at index in the panel's list; nothing outside 0 to 3.
std::optional<rectangulos::AnalysisMode> ModeAtListIndex(int index);

#endif  // ANALYSIS_MODES_H_
