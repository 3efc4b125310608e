// Long-run check: plays 10,000 real frames (the sample photographs and the clip, in a loop)
// through the capture loop and the analysis, switching mode and slider on every frame, and
// fails when resident memory at the end is 1 MB or more above its figure after 1,000 frames.
// Usage: soak [frames]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "app/capture_loop.h"
#include "app/fake_capture.h"
#include "process/frame_memory.h"

using rectangulos::AnalysisMode;

namespace {

constexpr int kWarmUpFrames = 1000;
constexpr long kAllowedGrowthKb = 1024;

// Resident memory of this process, in kB, as the kernel reports it.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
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

// Resident memory once settled, at the last measurement, and the highest in between. Settled
// is half-way: the working buffers each of the pool's threads keeps grow to the largest
// frame, mode and slider it has met, which in this cycle of them takes a few thousand frames;
// a leak grows to the end.
struct Measurements {
  int delivered = 0;
  int settled_at = kWarmUpFrames;
  long warm_kb = 0, peak_kb = 0, last_kb = 0;
};

// Delivers the samples in a loop, measuring resident memory after the warm-up and every
// thousand frames after it; the capture run owns it, so the figures are kept outside.
struct LoopingSource : FrameSource {
  std::vector<cv::Mat> samples;
  int total;
  Measurements& measured;

  LoopingSource(std::vector<cv::Mat> frames, int count, Measurements& measurements)
      : samples(std::move(frames)), total(count), measured(measurements) {}
  FrameRead NextFrame(cv::Mat& frame) override {
    const int delivered = measured.delivered;
    if (delivered >= kWarmUpFrames && delivered % kWarmUpFrames == 0) {
      const long kb = ResidentKb();
      if (delivered == measured.settled_at) measured.warm_kb = kb;
      measured.peak_kb = std::max(measured.peak_kb, kb);
      measured.last_kb = kb;
      std::printf("%6d frames: VmRSS %ld kB\n", delivered, kb);
    }
    if (delivered == total) return FrameRead::kEnd;
    samples[measured.delivered++ % samples.size()].copyTo(frame);
    return FrameRead::kFrame;
  }
  double FramesPerSecond() const override { return 0; }
  int FrameCount() const override { return total; }
};

// Image windows that show nothing and never report a key.
struct DiscardingWindows : ImageWindows {
  void ShowImage(const std::string&, const cv::Mat&) override {}
  void ShowStatus(const std::string&, const std::string&) override {}
  int PollKey(int) override { return -1; }
};

}  // namespace

int main(int argc, char** argv) {
  // Memory measured as the programs use it.
  KeepFreedMemoryBetweenFrames();
  std::vector<cv::Mat> samples = SampleFrames();
  const int total = argc > 1 ? std::atoi(argv[1]) : 10000;
  if (samples.size() < 4 || total < 2 * kWarmUpFrames) {
    std::fprintf(stderr, "soak: needs the sample media and at least %d frames\n",
                 2 * kWarmUpFrames);
    return 2;
  }
  Measurements measured;
  measured.settled_at = std::max(kWarmUpFrames, total / 2 / kWarmUpFrames * kWarmUpFrames);
  SourceOpeners open;
  open.camera = [&] { return std::make_unique<LoopingSource>(samples, total, measured); };
  FakeCapturePanel panel;
  panel.on_pending_messages = [&panel](int call) {
    panel.mode = static_cast<AnalysisMode>(call % 4);
    panel.slider = 1 + call % 100;
  };
  DiscardingWindows windows;
  RunCapture(panel, windows, open);

  // A leak shows at the end; the allocator's passing peaks in between do not count.
  const long growth = measured.last_kb - measured.warm_kb;
  std::printf(
      "%d frames; VmRSS after %d: %ld kB, at the end: %ld kB (growth %ld kB), highest: "
      "%ld kB\n",
      measured.delivered, measured.settled_at, measured.warm_kb, measured.last_kb, growth,
      measured.peak_kb);
  return growth < kAllowedGrowthKb ? 0 : 1;
}
