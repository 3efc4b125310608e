#include "cli/outputs/track_json.h"

#include <cstdio>

#include "analysis/modes.h"

using analysis::RecordOf;
using analysis::ResultKind;
using rectangulos::Track;
using rectangulos::TrackedFrame;

namespace {

// A thousandth of a pixel is far below what the corners are good for; "12.5", not "12.500".
std::string Coordinate(float value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string written = text;
  written.erase(written.find_last_not_of('0') + 1);
  if (written.back() == '.') written.pop_back();
  return written == "-0" ? "0" : written;
}

// As the lines' theta: nine significant digits read back as the same float.
std::string Angle(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

std::string Place(const Track& track, ResultKind kind) {
  switch (kind) {
    case ResultKind::kQuadrilaterals: {
      std::string corners = "\"corners\":[";
      for (size_t i = 0; i < track.corners.size(); ++i) {
        corners += (i == 0 ? "[" : ",[") + Coordinate(track.corners[i].x) + "," +
                   Coordinate(track.corners[i].y) + "]";
      }
      return corners + "]";
    }
    case ResultKind::kLines:
      return "\"line\":[" + Coordinate(track.line[0]) + "," + Angle(track.line[1]) + "]";
    case ResultKind::kSegments:
      return "\"segment\":[" + Coordinate(track.segment[0]) + "," + Coordinate(track.segment[1]) +
             "," + Coordinate(track.segment[2]) + "," + Coordinate(track.segment[3]) + "]";
  }
  return "";
}

}  // namespace

std::string TracksJson(const TrackedFrame& tracked) {
  const ResultKind kind = RecordOf(tracked.mode).result;
  std::string json;
  for (const Track& track : tracked.tracks) {
    json += (json.empty() ? "{" : ",{") + std::string("\"id\":") + std::to_string(track.id) +
            ",\"state\":\"" + rectangulos::TrackStateName(track.state) + "\"," +
            Place(track, kind) + ",\"seen\":" + std::to_string(track.seen) +
            ",\"age\":" + std::to_string(track.age) + "}";
  }
  return "[" + json + "]";
}

std::string EndedJson(const TrackedFrame& tracked) {
  std::string json;
  for (const std::int64_t id : tracked.ended) {
    json += (json.empty() ? "" : ",") + std::to_string(id);
  }
  return "[" + json + "]";
}
