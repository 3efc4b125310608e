#include "analysis/mode_names.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ModeNames, NameEveryModeOnceAndLeadBackToIt) {
  for (size_t index = 0; index < kModeNames.size(); ++index) {
    const ModeNames& names = kModeNames[index];
    EXPECT_EQ(static_cast<size_t>(names.mode), index) << "the panel's list follows the modes";
    EXPECT_EQ(&NamesOf(names.mode), &names);
    EXPECT_EQ(ModeWithCommandName(names.command_name), names.mode);
    EXPECT_EQ(ModeAtListIndex(static_cast<int>(index)), names.mode);
  }
  EXPECT_EQ(ModeWithCommandName("Contornos"), std::nullopt);
  EXPECT_EQ(ModeWithCommandName(""), std::nullopt);
  EXPECT_EQ(ModeAtListIndex(-1), std::nullopt);
  EXPECT_EQ(ModeAtListIndex(4), std::nullopt);
  EXPECT_THROW(NamesOf(static_cast<AnalysisMode>(7)), std::invalid_argument);
}

}  // namespace
