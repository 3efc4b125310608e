#include "analysis/mode_names.h"

#include <stdexcept>

const ModeNames& NamesOf(AnalysisMode mode) {
  for (const ModeNames& names : kModeNames) {
    if (names.mode == mode) return names;
  }
  throw std::invalid_argument("unknown analysis mode");
}

std::optional<AnalysisMode> ModeWithCommandName(std::string_view name) {
  for (const ModeNames& names : kModeNames) {
    if (name == names.command_name) return names.mode;
  }
  return std::nullopt;
}

std::optional<AnalysisMode> ModeAtListIndex(int index) {
  if (index < 0 || index >= static_cast<int>(kModeNames.size())) return std::nullopt;
  return kModeNames[index].mode;
}
