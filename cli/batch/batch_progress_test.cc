#include "cli/batch/batch_progress.h"

#include <gtest/gtest.h>

namespace {

TEST(SecondsLeft, TakesInputsNotStartedAsLongAsThoseStarted) {
  // 100 of 200 frames in 10 s with 2 of 4 inputs started: 400 frames in all, 300 to go.
  EXPECT_DOUBLE_EQ(*SecondsLeft(100, 10, 200, 2, 4), 30);
  EXPECT_DOUBLE_EQ(*SecondsLeft(200, 10, 200, 2, 2), 0);
  EXPECT_FALSE(SecondsLeft(0, 10, 200, 2, 4));
  EXPECT_FALSE(SecondsLeft(100, 10, 0, 2, 4));
}

}  // namespace
