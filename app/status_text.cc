#include "app/status_text.h"

#include <algorithm>

#include "analysis/modes.h"
#include "text/spanish_decimal.h"

namespace {

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// True when each corner of a lies within the tolerance of some corner of b.
bool CornersNear(const cv::Point* a, const cv::Point* b) {
  return std::all_of(a, a + 4, [b](cv::Point corner) {
    return std::any_of(b, b + 4, [corner](cv::Point other) {
      return cv::norm(corner - other) <= kSameRectangleTolerance;
    });
  });
}

std::string RectanglesText(const QuadList& quads) {
  // Four vertices a quadrilateral.
  const size_t found = quads.size() / 4;
  const size_t distinct = CountDistinctQuads(quads);
  const std::string text = Counted(distinct, "rectángulo", "rectángulos");
  if (distinct == found) return text;
  return text + " (" + Counted(found, "hallazgo", "hallazgos") + ")";
}

std::string CountText(const FrameAnalysis& found) {
  switch (RecordOf(found.mode).result) {
    case ResultKind::kQuadrilaterals:
      return RectanglesText(found.quads);
    case ResultKind::kSegments:
      return Counted(found.segments.size(), "segmento", "segmentos");
    case ResultKind::kLines:
      return Counted(found.lines.size(), "línea", "líneas");
  }
  return "";
}

std::string RateText(double frames_per_second) { return OneDecimal(frames_per_second) + " fps"; }

}  // namespace

size_t CountDistinctQuads(const QuadList& quads) {
  std::vector<const cv::Point*> counted;
  for (size_t i = 0; i + 4 <= quads.size(); i += 4) {
    const cv::Point* quad = &quads[i];
    const bool seen = std::any_of(counted.begin(), counted.end(), [quad](const cv::Point* other) {
      return CornersNear(quad, other) && CornersNear(other, quad);
    });
    if (!seen) counted.push_back(quad);
  }
  return counted.size();
}

std::string StatusText(const FrameAnalysis& found, std::optional<double> frames_per_second) {
  const std::string count = CountText(found);
  return frames_per_second ? count + " · " + RateText(*frames_per_second) : count;
}

std::string ClosingStatusText(RunEnding ending, size_t frames,
                              std::optional<double> average_frames_per_second) {
  std::string text = ending == RunEnding::kStopped ? "Detenido" : "Fin del vídeo";
  text += " · " + Counted(frames, "fotograma", "fotogramas");
  if (average_frames_per_second) text += " · " + RateText(*average_frames_per_second) + " de media";
  return text;
}
