// The tracker's cost per frame (Google Benchmark): 100 raw quadrilaterals a frame, as the
// contours mode finds them (25 outlines moving across a 640 x 480 frame, each found four times a
// few pixels apart, in another order each time), tracked without the frame and with it (the
// corners fitted to the frame's edges), and 100 outlines found once each, more than the tracks
// allowed; the goal, at most 0.5 ms a frame. And 5000 outlines found once each, to show the
// bound on a frame's work. Usage: tracking_bench [Google Benchmark arguments]
#include <benchmark/benchmark.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "rectangulos/tracking.h"

using rectangulos::FrameAnalysis;
using rectangulos::Tracker;
using rectangulos::TrackerSettings;

namespace {

const cv::Size kFrame(640, 480);
constexpr int kFrames = 300;

// One frame: the findings and the image they were found in.
struct BenchFrame {
  FrameAnalysis found;
  cv::Mat image;
};

// outlines rectangles of 60 x 45 moving about the frame, bouncing off its sides, each listed
// copies times; with images, the image shows them light over the sample photograph.
std::vector<BenchFrame> MovingOutlines(int outlines, int copies, bool images) {
  cv::RNG rng(7);
  std::vector<cv::Point2d> at(outlines), speed(outlines);
  for (int o = 0; o < outlines; ++o) {
    at[o] = cv::Point2d(rng.uniform(0, kFrame.width - 60), rng.uniform(0, kFrame.height - 45));
    speed[o] = cv::Point2d(rng.uniform(-3.0, 3.0), rng.uniform(-3.0, 3.0));
  }
  cv::Mat background = cv::imread(std::string(RECTANGULOS_MEDIA_DIR) + "/raccoon_640x480.jpg");
  if (background.empty()) background = cv::Mat(kFrame, CV_8UC3, cv::Scalar(90, 100, 110));
  std::vector<BenchFrame> frames(kFrames);
  for (BenchFrame& frame : frames) {
    if (images) frame.image = background.clone();
    for (int o = 0; o < outlines; ++o) {
      at[o] += speed[o];
      if (at[o].x < 0 || at[o].x > kFrame.width - 60) speed[o].x = -speed[o].x;
      if (at[o].y < 0 || at[o].y > kFrame.height - 45) speed[o].y = -speed[o].y;
      const cv::Rect box(cv::Point(at[o]), cv::Size(60, 45));
      if (images) cv::rectangle(frame.image, box, cv::Scalar(225, 230, 235), cv::FILLED);
      for (int c = 0; c < copies; ++c) {
        const auto jitter = [&] { return cv::Point(rng.uniform(-2, 3), rng.uniform(-2, 3)); };
        std::vector<cv::Point> quad = {box.tl() + jitter(), box.tl() + cv::Point(60, 0) + jitter(),
                                       box.br() + jitter(), box.tl() + cv::Point(0, 45) + jitter()};
        std::rotate(quad.begin(), quad.begin() + (c % 4), quad.end());
        frame.found.quads.insert(frame.found.quads.end(), quad.begin(), quad.end());
      }
    }
  }
  return frames;
}

// One iteration tracks one frame; the frames run in order, and after the last a new run
// begins (its tracker made while the timing is paused).
void RunTracker(benchmark::State& state, int outlines, int copies, bool with_frame) {
  const std::vector<BenchFrame> frames = MovingOutlines(outlines, copies, with_frame);
  TrackerSettings settings;
  auto tracker = std::make_unique<Tracker>(settings);
  size_t i = 0;
  for (auto _ : state) {
    if (i == frames.size()) {
      state.PauseTiming();
      tracker = std::make_unique<Tracker>(settings);
      i = 0;
      state.ResumeTiming();
    }
    const BenchFrame& frame = frames[i];
    benchmark::DoNotOptimize(tracker->Update(frame.found, i / 30.0, frame.image));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_HundredFindingsOfTwentyFiveOutlines(benchmark::State& state) {
  RunTracker(state, 25, 4, false);
}
void BM_HundredFindingsOfTwentyFiveOutlinesFittedToTheFrame(benchmark::State& state) {
  RunTracker(state, 25, 4, true);
}
void BM_HundredOutlinesFoundOnce(benchmark::State& state) { RunTracker(state, 100, 1, false); }
void BM_HundredOutlinesFoundOnceFittedToTheFrame(benchmark::State& state) {
  RunTracker(state, 100, 1, true);
}

void BM_FiveThousandOutlinesFoundOnce(benchmark::State& state) {
  RunTracker(state, 5000, 1, false);
}

BENCHMARK(BM_HundredFindingsOfTwentyFiveOutlines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HundredFindingsOfTwentyFiveOutlinesFittedToTheFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HundredOutlinesFoundOnce)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HundredOutlinesFoundOnceFittedToTheFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiveThousandOutlinesFoundOnce)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
