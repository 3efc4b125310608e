// libFuzzer target: Analyse on frames of any size up to 4096 on a side and 320 × 320 pixels in
// all (so from 4096 × 25 and 2 × 4096 to 320 × 320), any content, mode and threshold. The
// input's last bytes choose mode, threshold and size (FuzzedDataProvider reads numbers from the
// end); the rest is tiled over the frame's bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>

#include "analysis/modes.h"
#include "rectangulos/analysis.h"

using analysis::kModes;
using analysis::RecordOf;
using rectangulos::Analyse;
using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;
using rectangulos::kMaxThreshold;
using rectangulos::kMinThreshold;

namespace {

bool Inside(cv::Point p, cv::Size size) { return cv::Rect(cv::Point(), size).contains(p); }

// What Analyse returns must lie in the frame, keep to its limits and be drawn at its size.
void CheckAnalysis(const FrameAnalysis& found, AnalysisMode mode, cv::Size size) {
  if (found.mode != mode || found.quads.size() % 4 != 0 || found.lines.size() > 100) abort();
  if (found.annotated.size() != size || found.annotated.type() != CV_8UC3) abort();
  const bool edges = RecordOf(mode).edge_image;
  if (edges == found.edges.empty() || (edges && found.edges.size() != size)) abort();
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
  const AnalysisMode mode = kModes[input.ConsumeIntegralInRange<size_t>(0, kModes.size() - 1)].mode;
  const int threshold = input.ConsumeIntegralInRange(kMinThreshold, kMaxThreshold);
  const int width = input.ConsumeIntegralInRange(0, 4096);
  const int height =
      input.ConsumeIntegralInRange(0, std::min(4096, 320 * 320 / std::max(width, 1)));
  const std::vector<uint8_t> pixels = input.ConsumeRemainingBytes<uint8_t>();

  cv::Mat frame(height, width, CV_8UC3, cv::Scalar::all(0));
  if (!pixels.empty()) {
    for (size_t i = 0; i < frame.total() * 3; ++i) frame.data[i] = pixels[i % pixels.size()];
  }
  const FrameAnalysis found = Analyse(frame, {mode, threshold});
  if (!frame.empty()) CheckAnalysis(found, mode, frame.size());
  return 0;
}
