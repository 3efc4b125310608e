// Times the analysis of real frames per mode and frame size, the straightforward legacy calls
// and the program's Analyse side by side, the multi-scale transform's coarse votes in each of
// its ways of voting, and the capture loop's own work per frame; ends with a table of the
// ratios.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <opencv2/core/utility.hpp>
#include <string>
#include <vector>

#include "analysis/edges/edge_stage.h"
#include "analysis/hough/multiscale_coarse.h"
#include "analysis/modes.h"
#include "app/capture_loop.h"
#include "app/fake_capture.h"
#include "app/form_library.h"
#include "app/highgui_windows.h"
#include "bench/bench_frames.h"
#include "bench/ratio_reporter.h"
#include "bench/straightforward_frame.h"
#include "process/frame_memory.h"

using analysis::CoarseAccumulator;
using analysis::CoarseLanes;
using analysis::DetectEdges;
using analysis::FrameAnalyser;
using analysis::kModes;
using analysis::LanesRun;
using analysis::MakeSteps;
using analysis::ModeRecord;
using analysis::Steps;
using rectangulos::Analyse;
using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

namespace {

constexpr int kThreshold = 40;
// The benchmarks' name of a mode, as docs/performance.md knows it.
const char* BenchmarkName(AnalysisMode mode) {
  switch (mode) {
    case AnalysisMode::kContours:
      return "contours";
    case AnalysisMode::kStandardHough:
      return "hough_standard";
    case AnalysisMode::kProbabilisticHough:
      return "hough_probabilistic";
    case AnalysisMode::kMultiScaleHough:
      return "hough_multiscale";
  }
  return "";
}

// One iteration analyses every frame of the set once, so both sides see the same frames.
void RunAnalysis(benchmark::State& state, const std::vector<cv::Mat>& frames, AnalysisMode mode,
                 const FrameAnalyser& analyse) {
  for (auto _ : state) {
    for (const cv::Mat& frame : frames)
      benchmark::DoNotOptimize(analyse(frame, {mode, kThreshold}));
  }
  state.SetItemsProcessed(state.iterations() * frames.size());
}

// One iteration casts the coarse votes of the multi-scale transform (the program's steps) of
// every frame's edge image, made beforehand, in the lanes given.
void RunCoarseVotes(benchmark::State& state, const std::vector<cv::Mat>& frames,
                    CoarseLanes lanes) {
  if (LanesRun(lanes) != lanes) {
    state.SkipWithError("this processor has no AVX2");
    return;
  }
  std::vector<cv::Mat> edges;
  for (const cv::Mat& frame : frames) edges.push_back(DetectEdges(frame));
  const Steps s = MakeSteps(edges[0].size(), 4, static_cast<float>(CV_PI / 90), 2, 2);
  std::vector<cv::Point> points;
  for (auto _ : state) {
    for (const cv::Mat& image : edges) {
      points.clear();
      benchmark::DoNotOptimize(CoarseAccumulator(image, s, points, lanes));
    }
  }
  state.SetItemsProcessed(state.iterations() * frames.size());
}

// The panel of the program as far as the loop sees it: pending messages go through Qt.
struct PumpingPanel : FakeCapturePanel {
  void ProcessPendingMessages() override { ProcessMessages(); }
};

// One iteration is a whole capture run over the set, through the program's own loop and
// highgui windows, with an analysis that only hands back each frame's result, made beforehand.
void RunCaptureOverhead(benchmark::State& state, const std::vector<cv::Mat>& frames) {
  std::vector<FrameAnalysis> results;
  for (const cv::Mat& frame : frames) results.push_back(Analyse(frame, {}));
  size_t next = 0;
  const FrameAnalyser prepared = [&](const cv::Mat&, const AnalysisSettings&) {
    return results[next++ % results.size()];
  };
  HighguiWindows windows;
  PumpingPanel panel;
  SourceOpeners open;
  open.camera = [&frames] { return std::make_unique<FakeFrameSource>(frames); };
  for (auto _ : state) RunCapture(panel, windows, open, prepared);
  state.SetItemsProcessed(state.iterations() * frames.size());
}

void RegisterSize(const std::vector<cv::Mat>& frames, const std::string& size) {
  for (const ModeRecord& record : kModes) {
    for (bool straightforward : {true, false}) {
      const std::string name = std::string(BenchmarkName(record.mode)) +
                               (straightforward ? "/straightforward/" : "/ours/") + size;
      const FrameAnalyser analyse = straightforward ? AnalyseStraightforward : Analyse;
      benchmark::RegisterBenchmark(name.c_str(), RunAnalysis, frames, record.mode, analyse)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  for (CoarseLanes lanes : {CoarseLanes::kFour, CoarseLanes::kEight}) {
    const std::string name = std::string("hough_multiscale_coarse/") +
                             (lanes == CoarseLanes::kFour ? "four_lanes/" : "eight_lanes/") + size;
    benchmark::RegisterBenchmark(name.c_str(), RunCoarseVotes, frames, lanes)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark(("capture_loop_overhead/" + size).c_str(), RunCaptureOverhead,
                               frames)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Both sides run as the programs run them.
  KeepFreedMemoryBetweenFrames();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  const std::vector<cv::Mat> vga = LoadBenchFrames(cv::Size(640, 480));
  const std::vector<cv::Mat> hd = LoadBenchFrames(cv::Size(1280, 720));
  RegisterSize(vga, "640x480");
  RegisterSize(hd, "1280x720");
  std::printf("%zu frames per iteration: %s; threshold %d; OpenCV threads: %d\n", vga.size(),
              BenchFramesDescription().c_str(), kThreshold, cv::getNumThreads());
  RatioReporter reporter(static_cast<int>(vga.size()));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
