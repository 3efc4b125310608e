#include "cli/run/frame_budget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <tuple>
#include <vector>

#include "analysis/modes.h"

using analysis::kModes;
using analysis::ModeRecord;
using rectangulos::AnalysisMode;

namespace {

const cv::Size kFullHd(1920, 1080), kEightK(7680, 4320);

// Frames in flight as the command asks for them: per thread, on up to four threads.
int Wanted(AnalysisMode mode, int cores) {
  const int threads = std::clamp(cores, 2, 4);
  switch (mode) {
    case AnalysisMode::kProbabilisticHough:
      return 4 * threads;
    case AnalysisMode::kContours:
      return 2 * threads;
    case AnalysisMode::kStandardHough:
    case AnalysisMode::kMultiScaleHough:
      break;
  }
  return 1;
}

// Each mode with the videos it can write, and without.
std::vector<std::tuple<AnalysisMode, int>> Runs() {
  std::vector<std::tuple<AnalysisMode, int>> runs;
  for (const ModeRecord& record : kModes) {
    runs.emplace_back(record.mode, 0);
    runs.emplace_back(record.mode, record.edge_image ? 2 : 1);
  }
  return runs;
}

FramePlan Plan(AnalysisMode mode, int videos, cv::Size size, int cores) {
  return PlanWithin({mode, videos > 0, videos}, size, Wanted(mode, cores), std::clamp(cores, 2, 4),
                    cores);
}

TEST(FrameBudget, KeepsEveryFrameInFlightAndThreadAtFullHdOnAnyCores) {
  for (const auto& [mode, videos] : Runs()) {
    for (const int cores : {1, 2, 4, 16, 64}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(mode) << " " << videos << " " << cores);
      const FramePlan plan = Plan(mode, videos, kFullHd, cores);
      const int wanted = Wanted(mode, cores);
      EXPECT_EQ(plan.frames_in_flight, wanted);
      EXPECT_EQ(plan.threads, wanted > 1 ? std::clamp(cores, 2, 4) : 0);
      EXPECT_EQ(plan.search_threads, cores);
    }
  }
}

TEST(FrameBudget, GivesEightKFramesOneAtATimeWithinTheBudgetWhateverTheCores) {
  for (const auto& [mode, videos] : Runs()) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(mode) << " " << videos);
    const FramePlan least = Plan(mode, videos, kEightK, 1);
    EXPECT_EQ(least.frames_in_flight, 1);
    EXPECT_EQ(least.threads, 0);
    for (const int cores : {2, 4, 16, 64, 256}) {
      const FramePlan plan = Plan(mode, videos, kEightK, cores);
      EXPECT_EQ(plan.frames_in_flight, 1) << cores;
      EXPECT_EQ(plan.threads, 0) << cores;
      // Within the budget, or no more than one frame on one thread needs.
      const FrameCosts costs{mode, videos > 0, videos};
      EXPECT_LE(PlanBytes(costs, plan, kEightK),
                std::max(kFrameBudgetBytes, PlanBytes(costs, least, kEightK)))
          << cores;
    }
  }
}

TEST(FrameBudget, GivesFewerFramesInFlightBetweenFullHdAndEightK) {
  // 4K in the probabilistic mode with both videos: some threads, not all frames.
  const FramePlan plan = Plan(AnalysisMode::kProbabilisticHough, 2, cv::Size(3840, 2160), 4);
  EXPECT_GT(plan.frames_in_flight, 1);
  EXPECT_LT(plan.frames_in_flight, 16);
  EXPECT_LE(PlanBytes({AnalysisMode::kProbabilisticHough, true, 2}, plan, cv::Size(3840, 2160)),
            kFrameBudgetBytes);
}

TEST(FrameBudget, CountsEachThreadsAnalysisByTheFramesShape) {
  // Fewer pixels than 1920 x 1080, whose frames all go into flight, in one row: the Hough
  // accumulators grow with width plus height, and leave room for one frame on one thread.
  const cv::Size strip(2'000'000, 1);
  const FramePlan plan = Plan(AnalysisMode::kProbabilisticHough, 0, strip, 4);
  EXPECT_EQ(plan.frames_in_flight, 1);
  EXPECT_EQ(plan.threads, 0);
  const long long bytes = PlanBytes({AnalysisMode::kProbabilisticHough, false, 0}, plan, strip);
  EXPECT_LE(bytes, kFrameBudgetBytes);
  // Two such files, with their readers' rows, run one after the other.
  EXPECT_GT(bytes, kFrameBudgetBytes / 2);
  EXPECT_GT(bytes, 10 * PlanBytes({AnalysisMode::kProbabilisticHough, false, 0}, plan,
                                  cv::Size(1414, 1414)));
  // The standard transform's accumulator of a strip at its limit takes most of the budget.
  EXPECT_GT(PlanBytes({AnalysisMode::kStandardHough, false, 0}, {0, 1, 1}, cv::Size(451118, 1)),
            kFrameBudgetBytes * 8 / 10);
}

TEST(FrameBudget, GivesTheDecoderTheFrameThreadsThatFitBesideTheFramesAndItsPictures) {
  const struct {
    AnalysisMode mode;
    int videos;
    cv::Size size;
    int threads;  // given on 64 cores
  } cases[] = {
      {AnalysisMode::kStandardHough, 0, kFullHd, 64},
      {AnalysisMode::kProbabilisticHough, 2, kFullHd, 64},
      // What the frame and its analysis, and the decoder's own pictures (0.45 GB), leave room
      // for: one thread more.
      {AnalysisMode::kStandardHough, 0, kEightK, 2},
      {AnalysisMode::kContours, 0, kEightK, 1},
      {AnalysisMode::kStandardHough, 2, kEightK, 1},
      {AnalysisMode::kProbabilisticHough, 2, kEightK, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(c.mode) << " " << c.videos << " " << c.size);
    FrameCosts costs{c.mode, c.videos > 0, c.videos};
    const FramePlan plan = Plan(c.mode, c.videos, c.size, 64);
    // 4:2:0 pictures, a byte and a half a pixel.
    const DecodedPicture picture{c.size, static_cast<long long>(c.size.area()) * 3 / 2};
    costs.decoder = DecoderThreadsBeside(costs, plan, picture, 64);
    EXPECT_EQ(costs.decoder.count, c.threads);
    // Each thread beyond the first, two pictures and a half.
    EXPECT_DOUBLE_EQ(costs.decoder.bytes_per_pixel, 3.75);
    EXPECT_LE(
        PlanBytes(costs, plan, c.size),
        std::max(kFrameBudgetBytes, PlanBytes({c.mode, c.videos > 0, c.videos}, plan, c.size)));
  }
}

// The crops a tracker keeps count at most 64 crops of the frame's pixels, of 1024 x 1024 at
// most, and an 8K frame with them still fits on one thread.
TEST(FrameBudget, CountsTheTrackersCropsUpToTheirLimit) {
  const FramePlan plan{0, 1, 1};
  for (const cv::Size size : {cv::Size(320, 240), kFullHd, kEightK}) {
    const FrameCosts without{AnalysisMode::kContours, false, 0},
        with{AnalysisMode::kContours, false, 0, true};
    const long long pixels = std::min<long long>(size.area(), 1024 * 1024);
    EXPECT_EQ(PlanBytes(with, plan, size) - PlanBytes(without, plan, size), 64 * 3 * pixels)
        << size;
  }
  const FramePlan eight_k = PlanWithin({AnalysisMode::kContours, false, 0, true}, kEightK, 8, 4, 4);
  EXPECT_LE(PlanBytes({AnalysisMode::kContours, false, 0, true}, eight_k, kEightK),
            kFrameBudgetBytes);
}

TEST(FrameBudget, LetsAStartThroughOnlyWhileAFileAtThePixelLimitFits) {
  FrameBudget budget;
  FrameBudget::File first, second, third;
  std::atomic<bool> ended{false};
  // Each file on a thread of its own, as in a run over many: the first holds all but a start's
  // bytes, handed back on its thread but held until the file ends.
  budget.AwaitStart(first);
  std::thread([&] {
    FrameBudget::AttachThread(first);
    budget.Reserve(kFrameBudgetBytes - StartingBytes(), false);
    budget.Release(kFrameBudgetBytes - StartingBytes(), false);
  }).join();
  // Room left for one more start, whose reservation then waits for the first file to end.
  std::thread second_file([&] {
    budget.AwaitStart(second);
    FrameBudget::AttachThread(second);
    budget.Reserve(kFrameBudgetBytes, true);
    EXPECT_TRUE(ended);
    budget.Release(kFrameBudgetBytes, true);
  });
  ended = true;
  budget.EndFile(first);
  second_file.join();
  // Held alone until the second file ends: no other start until then.
  ended = false;
  std::thread third_file([&] {
    budget.AwaitStart(third);
    EXPECT_TRUE(ended);
  });
  ended = true;
  budget.EndFile(second);
  third_file.join();
  budget.EndFile(third);
}

}  // namespace
