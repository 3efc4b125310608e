// The names of each analysis mode, kept in one place for both programs: the panel's list
// item, the command's --modo value and the JSON key of what the mode finds. Constant data and
// pure functions, any thread.
#ifndef ANALYSIS_MODE_NAMES_H_
#define ANALYSIS_MODE_NAMES_H_

#include <array>
#include <optional>
#include <string_view>

#include "rectangulos/analysis.h"

/// How one mode is named to the user and in files.
struct ModeNames {
  AnalysisMode mode;
  /// The item of the panel's mode list.
  const char* panel_item;
  /// The value of rectangulos-cli's --modo (and of the Python module's mode).
  const char* command_name;
  /// The JSON key of the mode's detections.
  const char* json_key;
};

/// Every mode, in the order of the panel's list.
inline constexpr std::array<ModeNames, 4> kModeNames = {{
    {AnalysisMode::kContours, "Contornos", "contornos", "quads"},
    {AnalysisMode::kStandardHough, "Transf. Hough", "hough", "lines"},
    {AnalysisMode::kProbabilisticHough, "Transf. Hough Prob.", "hough-prob", "segments"},
    {AnalysisMode::kMultiScaleHough, "Tr.. Hough multiescala", "hough-multiescala", "lines"},
}};

/// The names of mode; throws std::invalid_argument for a value outside AnalysisMode.
const ModeNames& NamesOf(AnalysisMode mode);

/// The mode whose command name is name; nothing when there is none.
std::optional<AnalysisMode> ModeWithCommandName(std::string_view name);

/// The mode at index in the panel's list; nothing outside 0 to 3.
std::optional<AnalysisMode> ModeAtListIndex(int index);

#endif  // ANALYSIS_MODE_NAMES_H_
