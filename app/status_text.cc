#include "app/status_text.h"

#include "analysis/modes.h"
#include "text/spanish_decimal.h"

using analysis::RecordOf;
using analysis::ResultKind;
using rectangulos::DistinctQuadrilaterals;
using rectangulos::FrameAnalysis;
using rectangulos::QuadList;

namespace {

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string RectanglesText(const QuadList& quads) {
  // Four vertices a quadrilateral.
  const size_t found = quads.size() / 4;
  const size_t distinct = DistinctQuadrilaterals(quads).size() / 4;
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

std::string StatusText(const FrameAnalysis& found, std::optional<double> frames_per_second,
                       std::optional<size_t> objects) {
  std::string text = CountText(found);
  if (objects) text += " · " + Counted(*objects, "objeto", "objetos");
  return frames_per_second ? text + " · " + RateText(*frames_per_second) : text;
}

std::string ClosingStatusText(RunEnding ending, size_t frames,
                              std::optional<double> average_frames_per_second) {
  std::string text = ending == RunEnding::kStopped ? "Detenido" : "Fin del vídeo";
  text += " · " + Counted(frames, "fotograma", "fotogramas");
  if (average_frames_per_second) text += " · " + RateText(*average_frames_per_second) + " de media";
  return text;
}
