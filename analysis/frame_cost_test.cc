#include "analysis/frame_cost.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "analysis/modes.h"

using rectangulos::AnalysisMode;

namespace analysis {
namespace {

// Every ordinary shape, those the video reader takes at its pixel limit, and those the tests and
// the fuzzers analyse (frames up to 4096 on a side, strips past 32,767 pixels, the multi-scale
// transform's drifting angles some 20,000 pixels down).
const cv::Size kOrdinaryShapes[] = {
    {7680, 4320}, {4320, 7680}, {4300, 7700}, {10000, 3317}, {18215, 1821},
    {1920, 1080}, {640, 480},   {4096, 4096}, {4096, 25},    {2, 4096},
    {4096, 2},    {100000, 1},  {1, 100000},  {40000, 4},    {4, 40000},
    {40000, 3},   {9000, 40},   {40, 24000},  {1, 1},        {0, 0},
};

TEST(FrameCost, TakesEveryOrdinaryShapeInEveryMode) {
  for (const ModeRecord& record : kModes) {
    for (const cv::Size size : kOrdinaryShapes) {
      EXPECT_EQ(ShapeRefusal(record.mode, size), std::nullopt)
          << record.command_name << " " << size;
    }
  }
}

// The largest strips a mode takes, N x 1, 1 x N, N x 2 and 2 x N (docs/command.md, "Memory"), and
// the cause of refusing one pixel more.
struct Limit {
  cv::Size largest;
  cv::Size refused;
  const char* cause;
};

std::vector<Limit> LimitsOf(AnalysisMode mode) {
  const char* memory = "necesitaría 1001 MB de memoria, y el máximo es 1000 MB";
  const char* time = "podría llevar hasta 201 s de cálculo, y el máximo es 200 s";
  switch (mode) {
    case AnalysisMode::kContours:
      return {{{30120481, 1}, {30120482, 1}, memory},
              {{1, 52083331}, {1, 52083332}, memory},
              {{19083968, 2}, {19083969, 2}, memory},
              {{2, 26041665}, {2, 26041666}, memory}};
    case AnalysisMode::kStandardHough:
      return {{{451118, 1}, {451119, 1}, memory},
              {{1, 456472}, {1, 456473}, memory},
              {{338361, 2}, {338362, 2}, memory},
              {{2, 342065}, {2, 342066}, memory}};
    case AnalysisMode::kProbabilisticHough:
      return {{{3676668, 1}, {3676669, 1}, memory},
              {{1, 4034528}, {1, 4034529}, memory},
              {{3415178, 2}, {3415179, 2}, memory},
              {{2, 3808644}, {2, 3808645}, memory}};
    case AnalysisMode::kMultiScaleHough:
      return {{{504370, 1}, {504371, 1}, time},
              {{1, 504370}, {1, 504371}, time},
              {{356606, 2}, {356607, 2}, time},
              {{2, 356606}, {2, 356607}, time}};
  }
  return {};
}

TEST(FrameCost, RefusesStripsJustPastTheLimitsOfEachMode) {
  for (const ModeRecord& record : kModes) {
    for (const Limit& limit : LimitsOf(record.mode)) {
      SCOPED_TRACE(testing::Message() << record.command_name << " " << limit.largest);
      EXPECT_EQ(ShapeRefusal(record.mode, limit.largest), std::nullopt);
      EXPECT_EQ(ShapeRefusal(record.mode, limit.refused), limit.cause);
    }
  }
  // The strips of the issue: 3 KB pictures that took gigabytes or minutes.
  EXPECT_NE(ShapeRefusal(AnalysisMode::kStandardHough, {2000000, 1}), std::nullopt);
  EXPECT_NE(ShapeRefusal(AnalysisMode::kMultiScaleHough, {1000000, 1}), std::nullopt);
  EXPECT_NE(ShapeRefusal(AnalysisMode::kProbabilisticHough, {5000000, 1}), std::nullopt);
}

TEST(FrameCost, CountsTheHoughAccumulatorsByWidthPlusHeight) {
  // As many pixels as 1920 x 1080, in one row: the accumulators grow with width plus height.
  const cv::Size square(1920, 1080), strip(1920 * 1080, 1);
  for (const AnalysisMode mode :
       {AnalysisMode::kStandardHough, AnalysisMode::kProbabilisticHough}) {
    const FrameCost cost = CostOf({mode, 40, false}, square, 1);
    EXPECT_GT(CostOf({mode, 40, false}, strip, 1).bytes, 10 * cost.bytes) << static_cast<int>(mode);
  }
  // The multi-scale votes with the pixels' distance from the corner.
  EXPECT_GT(CostOf({AnalysisMode::kMultiScaleHough, 40, false}, strip, 1).seconds,
            100 * CostOf({AnalysisMode::kMultiScaleHough, 40, false}, square, 1).seconds);
  // The contours mode has no accumulator; its searches' bytes go with the pixels.
  const FrameCost contours = CostOf({AnalysisMode::kContours, 40, false}, square, 1);
  EXPECT_GT(contours.search_bytes, 0);
  EXPECT_LT(CostOf({AnalysisMode::kContours, 40, false}, strip, 1).bytes, 2 * contours.bytes);
}

TEST(FrameCost, CountsTheImagesDrawnAndTheMultiScalePartsOfEveryThreadUpToTheirBound) {
  const cv::Size size(1920, 1080);
  for (const ModeRecord& record : kModes) {
    // The annotated copy at least, and the edge image in the Hough modes.
    EXPECT_GE(CostOf({record.mode, 40, true}, size, 1).bytes,
              CostOf({record.mode, 40, false}, size, 1).bytes + 3 * size.area())
        << record.command_name;
  }
  const auto multiscale = [](cv::Size frame, int threads) {
    return CostOf({AnalysisMode::kMultiScaleHough, 40, false}, frame, threads).bytes;
  };
  EXPECT_GT(multiscale(size, 16), multiscale(size, 1));
  // A strip's accumulator is large: its parts stop at 256 MiB whatever the threads.
  const cv::Size strip(400000, 1);
  EXPECT_EQ(multiscale(strip, 64), multiscale(strip, INT_MAX));
  EXPECT_LT(multiscale(strip, INT_MAX) - multiscale(strip, 1), 300'000'000);
}

TEST(FrameCost, SaysWhichFrameItRefusesAndWhy) {
  EXPECT_EQ(ShapeRefusalMessage({2000000, 1}, "necesitaría 4433 MB de memoria"),
            "El fotograma de 2000000 x 1 tiene una forma que este modo no puede analizar: "
            "necesitaría 4433 MB de memoria.");
}

}  // namespace
}  // namespace analysis
