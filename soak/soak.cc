// Long-run check: plays 10,000 real frames (the sample photographs and the clip, in a loop)
// through the capture loop and the analysis as twenty runs of 500, switching mode and slider on
// every frame, and fails when the memory the program holds grew across each of the last five
// runs: what a leak does. Usage: soak [frames]
//
// What is judged is the memory in use (allocated and not freed, mallinfo2) between runs, when
// no frame is in flight and the run's analysis thread, with every buffer it kept
// (analysis/runtime/thread_scratch.h), has ended. Every run plays the same frames with the same
// settings from the same start, so a run that leaves nothing behind leaves the figure as the run
// before did; what is filled once raises it in the first runs only (some 70 kB over the first
// seven, less each time), a leak in every run (a 32-byte block a frame: 16 kB a run).
// Resident memory is printed, not judged: each thread allocates from a glibc arena of its own,
// kept once grown (process/frame_memory.h), and how far each grows and how its free blocks lie
// depends on how the threads were scheduled; on a busy machine it crept by 1 to 3 MB over
// 5,000 frames with the memory in use flat. For the same reason OpenCV runs on one thread here:
// the buffers each of its pool's threads keeps follow whichever parts of which frames the load
// gave it, up or down by some 350 kB from run to run, and the pool (TBB) keeps some 0.9 kB of
// every thread that ever used it, such as each run's analysis thread.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "app/capture_loop.h"
#include "app/fake_capture.h"
#include "process/frame_memory.h"

using rectangulos::AnalysisMode;

namespace {

constexpr int kFramesPerRun = 500;
// Runs across which the memory in use must not have grown every time.
constexpr int kJudgedRuns = 5;

// Resident memory of this process, in kB, as the kernel reports it.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// Bytes allocated and not yet freed, in every arena and in blocks mapped on their own.
long InUseBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>(info.uordblks + info.hblkhd);
}

std::vector<cv::Mat> SampleFrames() {
  const std::string media = RECTANGULOS_MEDIA_DIR;
  std::vector<cv::Mat> frames;
  for (const char* photo :
       {"chambord_castle_640x480.jpg", "lincoln_memorial_640x343.jpg", "raccoon_640x480.jpg"}) {
    frames.push_back(cv::imread(media + "/" + photo, cv::IMREAD_COLOR));
  }
  auto clip = OpenVideoFile(media + "/brandenburg_gate_zoomout_640x480.avi").source;
  for (cv::Mat frame; clip && clip->NextFrame(frame) == FrameRead::kFrame;) {
    frames.push_back(frame.clone());
  }
  return frames;
}

// Delivers kFramesPerRun of the samples in a loop, from the first; the frames are the soak's,
// lent for the run.
struct LoopingSource : FrameSource {
  const std::vector<cv::Mat>& samples;
  int delivered = 0;

  explicit LoopingSource(const std::vector<cv::Mat>& frames) : samples(frames) {}
  FrameRead NextFrame(cv::Mat& frame) override {
    if (delivered == kFramesPerRun) return FrameRead::kEnd;
    samples[delivered++ % samples.size()].copyTo(frame);
    return FrameRead::kFrame;
  }
  double FramesPerSecond() const override { return 0; }
  int FrameCount() const override { return kFramesPerRun; }
};

// Image windows that show nothing and never report a key.
struct DiscardingWindows : ImageWindows {
  void ShowImage(const std::string&, const cv::Mat&) override {}
  void ShowStatus(const std::string&, const std::string&) override {}
  int PollKey(int) override { return -1; }
};

// One capture run of the samples, each frame with the next mode and slider, the same in every
// run; a panel of its own, so that what it records does not pile up from run to run.
void PlayRun(const std::vector<cv::Mat>& samples) {
  SourceOpeners open;
  open.camera = [&samples] { return std::make_unique<LoopingSource>(samples); };
  FakeCapturePanel panel;
  panel.on_pending_messages = [&panel](int call) {
    panel.mode = static_cast<AnalysisMode>(call % 4);
    panel.slider = 1 + call % 100;
  };
  DiscardingWindows windows;
  RunCapture(panel, windows, open);
}

// True when each of the last kJudgedRuns figures is above the one before it.
bool GrewEveryRun(const std::vector<long>& in_use) {
  const size_t first = in_use.size() - kJudgedRuns;
  for (size_t run = first; run < in_use.size(); ++run) {
    if (in_use[run] <= in_use[run - 1]) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Memory measured as the programs use it, but on one thread (above).
  KeepFreedMemoryBetweenFrames();
  cv::setNumThreads(1);
  const std::vector<cv::Mat> samples = SampleFrames();
  const int total = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int runs = total / kFramesPerRun;
  if (samples.size() < 4 || runs < 4 * kJudgedRuns) {
    std::fprintf(stderr, "soak: needs the sample media and at least %d frames\n",
                 4 * kJudgedRuns * kFramesPerRun);
    return 2;
  }
  std::vector<long> in_use;
  in_use.reserve(runs);  // so that the figures themselves allocate nothing between runs
  for (int run = 1; run <= runs; ++run) {
    PlayRun(samples);
    in_use.push_back(InUseBytes());
    const long change = run > 1 ? in_use.back() - in_use[in_use.size() - 2] : 0;
    std::printf("%6d frames: in use %ld B (%+ld B), VmRSS %ld kB\n", run * kFramesPerRun,
                in_use.back(), change, ResidentKb());
    std::fflush(stdout);
  }
  const long growth = in_use.back() - in_use[in_use.size() - 1 - kJudgedRuns];
  const bool leaks = GrewEveryRun(in_use);
  std::printf("%d frames; in use over the last %d runs: %+ld B, %s\n", runs * kFramesPerRun,
              kJudgedRuns, growth, leaks ? "grew in every one (a leak)" : "flat");
  return leaks ? 1 : 0;
}
