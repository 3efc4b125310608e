#include "app/status_text.h"

#include <cmath>

namespace {

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string CountText(const FrameDetections& detections) {
  switch (detections.mode) {
    case 0:
      // Four vertices a quadrilateral.
      return Counted(detections.quads.size() / 4, "rectángulo", "rectángulos");
    case 2:
      return Counted(detections.segments.size(), "segmento", "segmentos");
    default:
      return Counted(detections.lines.size(), "línea", "líneas");
  }
}

// One decimal, with the decimal comma of Spanish.
std::string RateText(double frames_per_second) {
  const long tenths = std::lround(frames_per_second * 10);
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " fps";
}

}  // namespace

std::string StatusText(const FrameDetections& detections, std::optional<double> frames_per_second) {
  const std::string count = CountText(detections);
  return frames_per_second ? count + " · " + RateText(*frames_per_second) : count;
}
