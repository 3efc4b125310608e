#include "analysis/modes.h"

#include <gtest/gtest.h>

#include <stdexcept>

using rectangulos::AnalysisMode;
using rectangulos::kMaxThreshold;
using rectangulos::kMinThreshold;

namespace analysis {
namespace {

TEST(Modes, NameEveryModeOnceAndLeadBackToIt) {
  for (size_t index = 0; index < kModes.size(); ++index) {
    const ModeRecord& record = kModes[index];
    EXPECT_EQ(static_cast<size_t>(record.mode), index) << "the panel's list follows the modes";
    EXPECT_EQ(&RecordOf(record.mode), &record);
    EXPECT_EQ(ModeWithCommandName(record.command_name), record.mode);
    EXPECT_EQ(ModeAtListIndex(static_cast<int>(index)), record.mode);
    EXPECT_TRUE(IsKnownMode(record.mode));
  }
  EXPECT_EQ(ModeWithCommandName("Contornos"), std::nullopt);
  EXPECT_EQ(ModeWithCommandName(""), std::nullopt);
  EXPECT_EQ(ModeAtListIndex(-1), std::nullopt);
  EXPECT_EQ(ModeAtListIndex(static_cast<int>(kModes.size())), std::nullopt);
  EXPECT_FALSE(IsKnownMode(static_cast<AnalysisMode>(7)));
  EXPECT_THROW(RecordOf(static_cast<AnalysisMode>(7)), std::invalid_argument);
}

// The highest useful threshold is where the votes asked for still fit the accumulator.
TEST(Modes, StopBeingUsefulWhereTheVotesAskedForPassWhatCanBeCounted) {
  for (const ModeRecord& record : kModes) {
    SCOPED_TRACE(record.command_name);
    EXPECT_LE(record.highest_useful_threshold, kMaxThreshold);
    EXPECT_GE(record.highest_useful_threshold, kMinThreshold);
  }
  const ModeRecord& multiscale = RecordOf(AnalysisMode::kMultiScaleHough);
  EXPECT_EQ(multiscale.highest_useful_threshold, 42);
  EXPECT_LT(multiscale.votes_per_threshold * 42, kMostMultiScaleVotes);
  EXPECT_GT(multiscale.votes_per_threshold * 43, kMostMultiScaleVotes);
  EXPECT_FALSE(UsesThreshold(AnalysisMode::kContours));
  EXPECT_TRUE(UsesThreshold(AnalysisMode::kProbabilisticHough));
}

}  // namespace
}  // namespace analysis
