// libFuzzer target: the input's bytes are a video file that a user picks. It goes through the
// opener and the decoder as both programs read files, and its first frames through Analyse,
// each in another mode. Frames over 640 × 480 are decoded and converted but not
// analysed: the analysis of every frame size is the other target's work.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "rectangulos/analysis.h"
#include "video/capture_source.h"

using rectangulos::Analyse;
using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;

namespace {

constexpr int kFramesRead = 8;

// A file in memory holding data, readable by its /proc path; closed on destruction.
struct MemoryFile {
  int fd = memfd_create("video", MFD_CLOEXEC);
  MemoryFile(const uint8_t* data, size_t size) {
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) abort();
  }
  ~MemoryFile() { close(fd); }
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MemoryFile file(data, size);
  const std::unique_ptr<FrameSource> source = OpenVideoFile(file.path()).source;
  if (!source) return 0;
  cv::Mat frame;
  for (int i = 0; i < kFramesRead && source->NextFrame(frame) == FrameRead::kFrame; ++i) {
    if (frame.type() != CV_8UC3 || frame.empty()) abort();
    if (frame.total() > 640 * 480) continue;
    const FrameAnalysis found = Analyse(frame, {static_cast<AnalysisMode>(i % 4), 40});
    if (found.annotated.size() != frame.size()) abort();
  }
  return 0;
}
