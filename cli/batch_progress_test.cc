#include "cli/batch_progress.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeLeft, RoundsToWhatAReaderNeeds) {
  const std::pair<double, const char*> cases[] = {{0, "0 s"},
                                                  {-3, "0 s"},
                                                  {44.6, "45 s"},
                                                  {59.4, "59 s"},
                                                  {130, "2 min 10 s"},
                                                  {3599, "59 min 59 s"},
                                                  {3600 + 300, "1 h 05 min"},
                                                  {36000, "10 h 00 min"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(TimeLeft(seconds), text) << seconds;
}

TEST(BatchProgressLine, TellsFilesRateAndTimeLeftWithADecimalComma) {
  EXPECT_EQ(BatchProgressLine(3, 12, 45.24, 130.0),
            "3 de 12 archivos · 45,2 fotogramas/s · quedan 2 min 10 s");
  EXPECT_EQ(BatchProgressLine(0, 2, 0, std::nullopt), "0 de 2 archivos · 0,0 fotogramas/s");
}

TEST(SecondsLeft, TakesInputsNotStartedAsLongAsThoseStarted) {
  // 100 of 200 frames in 10 s with 2 of 4 inputs started: 400 frames in all, 300 to go.
  EXPECT_DOUBLE_EQ(*SecondsLeft(100, 10, 200, 2, 4), 30);
  EXPECT_DOUBLE_EQ(*SecondsLeft(200, 10, 200, 2, 2), 0);
  EXPECT_FALSE(SecondsLeft(0, 10, 200, 2, 4));
  EXPECT_FALSE(SecondsLeft(100, 10, 0, 2, 4));
}

}  // namespace
