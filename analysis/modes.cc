#include "analysis/modes.h"

#include <algorithm>
#include <stdexcept>

using rectangulos::AnalysisMode;

namespace analysis {

const ModeRecord& RecordOf(AnalysisMode mode) {
  for (const ModeRecord& record : kModes) {
    if (record.mode == mode) return record;
  }
  throw std::invalid_argument("unknown analysis mode");
}

bool IsKnownMode(AnalysisMode mode) {
  return std::any_of(kModes.begin(), kModes.end(),
                     [mode](const ModeRecord& record) { return record.mode == mode; });
}

std::optional<AnalysisMode> ModeWithCommandName(std::string_view name) {
  for (const ModeRecord& record : kModes) {
    if (name == record.command_name) return record.mode;
  }
  return std::nullopt;
}

std::optional<AnalysisMode> ModeAtListIndex(int index) {
  if (index < 0 || index >= static_cast<int>(kModes.size())) return std::nullopt;
  return kModes[index].mode;
}

}  // namespace analysis
