// Times the analysis of real frames per mode and frame size, the straightforward legacy calls
// and the program's ProcessFrame side by side, and ends with a table of their ratios.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <opencv2/core/utility.hpp>
#include <string>
#include <vector>

#include "analysis/process_frame.h"
#include "app/highgui_windows.h"
#include "bench/bench_frames.h"
#include "bench/capture_overhead.h"
#include "bench/ratio_reporter.h"
#include "bench/straightforward_frame.h"
#include "testing/fake_seams.h"

namespace {

constexpr int kSlider = 40;
const char* const kModeNames[] = {"contours", "hough_standard", "hough_probabilistic",
                                  "hough_multiscale"};

/// Shows nothing: the display's cost belongs to the capture loop, timed on its own.
struct NullDisplay : ImageDisplay {
  void ShowImage(const std::string&, const cv::Mat&) override {}
};

// One iteration analyses every frame of the set once, so both sides see the same frames.
void RunAnalysis(benchmark::State& state, const std::vector<cv::Mat>& frames, int mode,
                 bool straightforward) {
  FakePanel panel;
  panel.mode = mode;
  panel.slider = kSlider;
  NullDisplay display;
  cv::Mat frame;
  for (auto _ : state) {
    for (const cv::Mat& source : frames) {
      source.copyTo(frame);
      if (straightforward) {
        ProcessFrameStraightforward(frame, mode, kSlider, display);
      } else {
        benchmark::DoNotOptimize(ProcessFrame(frame, panel, display));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * frames.size());
}

void RunCaptureOverhead(benchmark::State& state, const std::vector<cv::Mat>& frames) {
  HighguiWindows windows;
  FrameRateMeter rate;
  cv::Mat upright;
  std::vector<cv::Mat> results;
  for (const cv::Mat& frame : frames) results.push_back(frame.clone());
  FrameDetections found;
  found.quads.assign(8, cv::Point(1, 1));
  for (auto _ : state) {
    for (size_t i = 0; i < frames.size(); ++i) {
      CaptureLoopOverhead(frames[i], upright, results[i], found, rate, windows);
    }
  }
  state.SetItemsProcessed(state.iterations() * frames.size());
}

void RegisterSize(const std::vector<cv::Mat>& frames, const std::string& size) {
  for (int mode = 0; mode < 4; ++mode) {
    for (bool straightforward : {true, false}) {
      const std::string name =
          std::string(kModeNames[mode]) + (straightforward ? "/straightforward/" : "/ours/") + size;
      benchmark::RegisterBenchmark(name.c_str(), RunAnalysis, frames, mode, straightforward)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  benchmark::RegisterBenchmark(("capture_loop_overhead/" + size).c_str(), RunCaptureOverhead,
                               frames)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  const std::vector<cv::Mat> vga = LoadBenchFrames(cv::Size(640, 480));
  const std::vector<cv::Mat> hd = LoadBenchFrames(cv::Size(1280, 720));
  RegisterSize(vga, "640x480");
  RegisterSize(hd, "1280x720");
  std::printf("%zu frames per iteration: %s; slider %d; OpenCV threads: %d\n", vga.size(),
              BenchFramesDescription().c_str(), kSlider, cv::getNumThreads());
  RatioReporter reporter(static_cast<int>(vga.size()));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
