#include "cli/outputs/json_lines.h"

#include <cstdio>

using analysis::RecordOf;
using analysis::ResultKind;
using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;
using rectangulos::QuadList;

namespace {

// Nine significant digits are enough for every float to read back as itself.
std::string Float(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// Microseconds tell apart frames of any rate a file may declare (at most 1000 a second) and
// stay exact in a double for over a century; "0.04", not "0.040000000000000001".
std::string Seconds(double seconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%.6f", seconds);
  std::string written = text;
  written.erase(written.find_last_not_of('0') + 1);
  if (written.back() == '.') written.pop_back();
  return written == "-0" ? "0" : written;
}

std::string Quads(const QuadList& quads) {
  std::string json;
  for (size_t i = 0; i + 3 < quads.size(); i += 4) {
    json += i == 0 ? "[" : ",[";
    for (size_t j = i; j < i + 4; ++j) {
      json += (j == i ? "[" : ",[") + std::to_string(quads[j].x) + "," +
              std::to_string(quads[j].y) + "]";
    }
    json += "]";
  }
  return json;
}

std::string Lines(const std::vector<cv::Vec2f>& lines) {
  std::string json;
  for (const cv::Vec2f& line : lines) {
    json += (json.empty() ? "[" : ",[") + Float(line[0]) + "," + Float(line[1]) + "]";
  }
  return json;
}

std::string Segments(const std::vector<cv::Vec4i>& segments) {
  std::string json;
  for (const cv::Vec4i& s : segments) {
    json += (json.empty() ? "[" : ",[") + std::to_string(s[0]) + "," + std::to_string(s[1]) + "," +
            std::to_string(s[2]) + "," + std::to_string(s[3]) + "]";
  }
  return json;
}

std::string FrameNumber(const LineFacts& facts) { return std::to_string(facts.frame); }

std::string FrameTime(const LineFacts& facts) { return Seconds(facts.seconds); }

std::string FoundQuads(const LineFacts& facts) { return "[" + Quads(facts.found.quads) + "]"; }

std::string FoundLines(const LineFacts& facts) { return "[" + Lines(facts.found.lines) + "]"; }

std::string FoundSegments(const LineFacts& facts) {
  return "[" + Segments(facts.found.segments) + "]";
}

std::vector<JsonField> MakeFields() {
  return {
      {"frame", "integer", "\"minimum\": 0",
       "Número del fotograma, desde 0, en el orden en que se leyó.", true, std::nullopt,
       FrameNumber},
      {"t", "number", "",
       "Cuándo se muestra el fotograma, en segundos, con seis decimales como mucho: en un archivo, "
       "su tiempo de presentación desde el comienzo de su secuencia de vídeo; en la cámara, desde "
       "el primer fotograma.",
       true, std::nullopt, FrameTime},
      {"quads", "array",
       R"("items": {
  "type": "array",
  "minItems": 4,
  "maxItems": 4,
  "items": {
    "type": "array",
    "prefixItems": [{"type": "integer"}, {"type": "integer"}],
    "minItems": 2,
    "maxItems": 2
  }
})",
       "Cuadriláteros: cuatro vértices [x, y] cada uno, en píxeles.", true,
       ResultKind::kQuadrilaterals, FoundQuads},
      {"lines", "array",
       R"("items": {
  "type": "array",
  "prefixItems": [{"type": "number"}, {"type": "number"}],
  "minItems": 2,
  "maxItems": 2
})",
       "Rectas [rho, theta]: distancia al origen en píxeles y ángulo en radianes.", true,
       ResultKind::kLines, FoundLines},
      {"segments", "array",
       R"("items": {
  "type": "array",
  "items": {"type": "integer"},
  "minItems": 4,
  "maxItems": 4
})",
       "Segmentos [x1, y1, x2, y2], sus extremos en píxeles.", true, ResultKind::kSegments,
       FoundSegments},
  };
}

}  // namespace

const std::vector<JsonField>& JsonFields() {
  static const std::vector<JsonField> fields = MakeFields();
  return fields;
}

bool LineHolds(const JsonField& field, AnalysisMode mode) {
  return !field.only_for || *field.only_for == RecordOf(mode).result;
}

std::string DetectionsJsonLine(long frame, double seconds, const FrameAnalysis& found) {
  const LineFacts facts{frame, seconds, found};
  std::string line;
  for (const JsonField& field : JsonFields()) {
    if (!LineHolds(field, found.mode)) continue;
    line += (line.empty() ? "{\"" : ",\"") + std::string(field.name) + "\":" + field.write(facts);
  }
  return line + "}\n";
}
