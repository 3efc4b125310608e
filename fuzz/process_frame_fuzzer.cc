// libFuzzer target: ProcessFrame on frames of any size up to 4096 on a side and 320 × 320
// pixels in all (so from 4096 × 25 and 2 × 4096 to 320 × 320), any content, mode and slider
// value. The input's last bytes choose mode, slider and size (FuzzedDataProvider
// reads numbers from the end); the rest is tiled over the frame's bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>

#include "analysis/process_frame.h"
#include "testing/fake_seams.h"

namespace {

// Drops every image, after checking it is the size of the frame it was made from.
struct DiscardingDisplay : ImageDisplay {
  cv::Size frame_size;
  void ShowImage(const std::string&, const cv::Mat& image) override {
    if (image.size() != frame_size || image.type() != CV_8UC3) abort();
  }
};

bool Inside(cv::Point p, cv::Size size) { return cv::Rect(cv::Point(), size).contains(p); }

// What ProcessFrame reports must lie in the frame and keep to its limits.
void CheckDetections(const FrameDetections& found, int mode, cv::Size size) {
  if (found.mode != mode || found.quads.size() % 4 != 0 || found.lines.size() > 100) abort();
  for (const cv::Point& corner : found.quads) {
    if (!Inside(corner, size)) abort();
  }
  for (const cv::Vec4i& s : found.segments) {
    if (!Inside({s[0], s[1]}, size) || !Inside({s[2], s[3]}, size)) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  FakePanel panel;
  panel.mode = input.ConsumeIntegralInRange(0, 3);
  panel.slider = input.ConsumeIntegralInRange(1, 100);
  const int width = input.ConsumeIntegralInRange(0, 4096);
  const int height = input.ConsumeIntegralInRange(0, std::min(4096, 320 * 320 / std::max(width, 1)));
  const std::vector<uint8_t> pixels = input.ConsumeRemainingBytes<uint8_t>();

  cv::Mat frame(height, width, CV_8UC3, cv::Scalar::all(0));
  if (!pixels.empty()) {
    for (size_t i = 0; i < frame.total() * 3; ++i) frame.data[i] = pixels[i % pixels.size()];
  }
  DiscardingDisplay display;
  display.frame_size = frame.size();
  const FrameDetections found = ProcessFrame(frame, panel, display);
  if (!frame.empty()) CheckDetections(found, panel.mode, frame.size());
  return 0;
}
