#include "cli/outputs/track_json.h"

#include <gtest/gtest.h>

#include "cli/outputs/json_lines.h"

using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;
using rectangulos::Track;
using rectangulos::TrackedFrame;
using rectangulos::TrackState;

namespace {

Track TrackWith(std::int64_t id, TrackState state, int seen, int age) {
  Track track;
  track.id = id;
  track.state = state;
  track.seen = seen;
  track.age = age;
  track.corners = {{{10.25f, 20}, {110.5f, 20.125f}, {110, 80.0004f}, {-0.0001f, 80}}};
  track.line = {-103.5f, 1.57079637f};
  track.segment = {1, 2.5f, 300.75f, 4};
  return track;
}

// Each track under the key of its mode's kind, in the order given; ended only on the lines of
// the frames in which some ended, after the tracks.
TEST(DetectionsJsonLine, WritesTheTracksOfTheModesKindAndTheEndedOnlyWhenSomeEnded) {
  const struct {
    AnalysisMode mode;
    const char* found;
    const char* place;
  } cases[] = {
      {AnalysisMode::kContours, "\"quads\":[]",
       "\"corners\":[[10.25,20],[110.5,20.125],[110,80],[0,80]]"},
      {AnalysisMode::kStandardHough, "\"lines\":[]", "\"line\":[-103.5,1.57079637]"},
      {AnalysisMode::kMultiScaleHough, "\"lines\":[]", "\"line\":[-103.5,1.57079637]"},
      {AnalysisMode::kProbabilisticHough, "\"segments\":[]", "\"segment\":[1,2.5,300.75,4]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found);
    FrameAnalysis found;
    found.mode = c.mode;
    TrackedFrame tracked;
    tracked.mode = c.mode;
    tracked.tracks = {TrackWith(1, TrackState::kStable, 12, 14),
                      TrackWith(5, TrackState::kLost, 3, 9)};
    const std::string start = std::string("{\"frame\":4,\"t\":0.2,") + c.found + ",\"tracks\":[";
    const std::string tracks = std::string("{\"id\":1,\"state\":\"estable\",") + c.place +
                               ",\"seen\":12,\"age\":14},{\"id\":5,\"state\":\"perdido\"," +
                               c.place + ",\"seen\":3,\"age\":9}]";
    EXPECT_EQ(DetectionsJsonLine(4, 0.2, found, "", &tracked), start + tracks + "}\n");
    tracked.ended = {2, 3};
    EXPECT_EQ(DetectionsJsonLine(4, 0.2, found, "", &tracked),
              start + tracks + ",\"ended\":[2,3]}\n");
    tracked.tracks.clear();
    EXPECT_EQ(
        DetectionsJsonLine(4, 0.2, found, "", &tracked),
        std::string("{\"frame\":4,\"t\":0.2,") + c.found + ",\"tracks\":[],\"ended\":[2,3]}\n");
  }
}

// Without --seguimiento no line holds the tracker's fields, whatever its mode.
TEST(JsonFields, OfTheTrackerAreWrittenOnlyWithItsOption) {
  for (const JsonField& field : JsonFields()) {
    if (!field.option) continue;
    EXPECT_STREQ(field.option, "--seguimiento") << field.name;
    EXPECT_FALSE(LineHolds(field, AnalysisMode::kContours)) << field.name;
    EXPECT_EQ(std::string(field.description).rfind("Con --seguimiento", 0), 0u) << field.name;
  }
}

}  // namespace
