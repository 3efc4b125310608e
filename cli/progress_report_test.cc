#include "cli/progress_report.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressLine, TellsFramesOfTheTotalWhenKnownAndTheRateWithADecimalComma) {
  EXPECT_EQ(ProgressLine(120, 1500, 2.5), "120 de 1500 fotogramas, 48,0 fotogramas/s");
  EXPECT_EQ(ProgressLine(120, 0, 2.5), "120 fotogramas, 48,0 fotogramas/s");
  EXPECT_EQ(ProgressLine(0, 0, 0), "0 fotogramas, 0,0 fotogramas/s");
  EXPECT_EQ(ProgressLine(1, 0, 0.5), "1 fotograma, 2,0 fotogramas/s");
  EXPECT_EQ(ProgressLine(1, 1, 0.5), "1 de 1 fotograma, 2,0 fotogramas/s");
}

TEST(SummaryLine, TellsFramesSecondsAndRate) {
  EXPECT_EQ(SummaryLine(1500, 33.25), "1500 fotogramas en 33,3 s (45,1 fotogramas/s)");
  EXPECT_EQ(SummaryLine(0, 0), "0 fotogramas en 0,0 s (0,0 fotogramas/s)");
  EXPECT_EQ(SummaryLine(1, 0.5), "1 fotograma en 0,5 s (2,0 fotogramas/s)");
}

TEST(SummaryLine, CountsTheDamagedFramesSkipped) {
  EXPECT_EQ(SummaryLine(58, 2, 1),
            "58 fotogramas en 2,0 s (29,0 fotogramas/s); 1 fotograma dañado omitido");
  EXPECT_EQ(SummaryLine(58, 2, 3),
            "58 fotogramas en 2,0 s (29,0 fotogramas/s); 3 fotogramas dañados omitidos");
}

}  // namespace
