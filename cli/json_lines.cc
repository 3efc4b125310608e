#include "cli/json_lines.h"

#include <cstdio>

#include "analysis/modes.h"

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

}  // namespace

std::string DetectionsJsonLine(long frame, double seconds, const FrameAnalysis& found) {
  const ResultKind result = RecordOf(found.mode).result;
  std::string list;
  switch (result) {
    case ResultKind::kQuadrilaterals:
      list = Quads(found.quads);
      break;
    case ResultKind::kLines:
      list = Lines(found.lines);
      break;
    case ResultKind::kSegments:
      list = Segments(found.segments);
      break;
  }
  return "{\"frame\":" + std::to_string(frame) + ",\"t\":" + Seconds(seconds) + ",\"" +
         JsonKeyOf(result) + "\":[" + list + "]}\n";
}
