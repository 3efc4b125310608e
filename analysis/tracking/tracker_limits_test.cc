// What the tracker refuses, and what bounds its work: settings out of range, updates out of
// order, and frames with thousands of findings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "rectangulos/tracking.h"

using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;
using rectangulos::Track;
using rectangulos::TrackedFrame;
using rectangulos::Tracker;
using rectangulos::TrackerSettings;

namespace {

FrameAnalysis OneRectangle(int x) {
  FrameAnalysis found;
  found.quads = {{x, 50}, {x + 80, 50}, {x + 80, 110}, {x, 110}};
  return found;
}

TEST(Tracker, RefusesSettingsOutOfRangeNamingTheField) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char* field;
    std::function<void(TrackerSettings&)> set;
  };
  const Case cases[] = {
      {"max_missed_seconds", [](TrackerSettings& s) { s.max_missed_seconds = 0; }},
      {"max_missed_seconds", [&](TrackerSettings& s) { s.max_missed_seconds = infinity; }},
      {"stable_window", [](TrackerSettings& s) { s.stable_window = 33; }},
      {"stable_window", [](TrackerSettings& s) { s.stable_window = 0; }},
      {"stable_hits", [](TrackerSettings& s) { s.stable_hits = 7; }},
      {"stable_hits", [](TrackerSettings& s) { s.stable_hits = 0; }},
      {"gate_distance", [&](TrackerSettings& s) { s.gate_distance = nan; }},
      {"line_gate_rho", [](TrackerSettings& s) { s.line_gate_rho = -1; }},
      {"line_gate_theta", [](TrackerSettings& s) { s.line_gate_theta = 0; }},
      {"duplicate_distance", [](TrackerSettings& s) { s.duplicate_distance = -0.5; }},
      {"line_duplicate_rho", [&](TrackerSettings& s) { s.line_duplicate_rho = infinity; }},
      {"line_duplicate_theta", [](TrackerSettings& s) { s.line_duplicate_theta = -1; }},
      {"measurement_noise", [](TrackerSettings& s) { s.measurement_noise = 0; }},
      {"acceleration_noise", [&](TrackerSettings& s) { s.acceleration_noise = nan; }},
      {"max_tracks", [](TrackerSettings& s) { s.max_tracks = 0; }},
      {"max_tracks", [](TrackerSettings& s) { s.max_tracks = 4097; }},
      {"max_detections", [](TrackerSettings& s) { s.max_detections = 0; }},
      {"crop_longest_side", [](TrackerSettings& s) { s.crop_longest_side = 15; }},
  };
  for (const Case& c : cases) {
    TrackerSettings settings;
    c.set(settings);
    try {
      Tracker tracker(settings);
      ADD_FAILURE() << c.field;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()).rfind(std::string(c.field) + " debe ser ", 0), 0u)
          << e.what();
    }
  }
  EXPECT_NO_THROW(Tracker{TrackerSettings{}});
  TrackerSettings edges;
  edges.stable_hits = edges.stable_window = 32;
  edges.duplicate_distance = edges.line_duplicate_rho = edges.line_duplicate_theta = 0;
  edges.max_tracks = 4096;
  EXPECT_NO_THROW(Tracker{edges});
}

TEST(Tracker, RefusesAnUpdateOutOfOrderAndStaysAsItWas) {
  Tracker tracker;
  tracker.Update(OneRectangle(50), 1.0);
  FrameAnalysis unknown = OneRectangle(52);
  unknown.mode = static_cast<AnalysisMode>(9);
  const struct {
    std::function<void()> update;
    const char* message;
  } cases[] = {
      {[&] { tracker.Update(OneRectangle(52), 0.5); }, "es anterior al del fotograma anterior"},
      {[&] { tracker.Update(OneRectangle(52), std::nan("")); }, "número finito"},
      {[&] { tracker.Update(OneRectangle(52), 2.0, cv::Mat(10, 10, CV_8UC1)); }, "CV_8UC3"},
      {[&] { tracker.Update(unknown, 2.0); }, "modo de análisis desconocido"},
  };
  for (const auto& c : cases) {
    try {
      c.update();
      ADD_FAILURE() << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  const TrackedFrame out = tracker.Update(OneRectangle(51), 1.0);
  ASSERT_EQ(out.tracks.size(), 1u);
  EXPECT_EQ(out.tracks[0].id, 1);
  EXPECT_EQ(out.tracks[0].age, 2) << "as if the refused updates had not been";
}

// Frames of thousands of rectangles, each new, beside one that stays: the tracks stay within
// their bound, the one that stays keeps its track, and every id ends once.
TEST(Tracker, BoundsItsTracksWhateverAFrameHolds) {
  TrackerSettings settings;
  settings.max_tracks = 16;
  Tracker tracker(settings);
  cv::RNG rng(41);
  std::set<std::int64_t> ended, seen;
  std::int64_t kept = 0;
  for (int i = 0; i < 30; ++i) {
    FrameAnalysis found = OneRectangle(20);
    for (int q = 0; q < 3000; ++q) {
      const cv::Point p(rng.uniform(0, 600), rng.uniform(150, 440));
      const cv::Point size(rng.uniform(30, 200), rng.uniform(30, 200));
      found.quads.insert(found.quads.end(),
                         {p, p + cv::Point(size.x, 0), p + size, p + cv::Point(0, size.y)});
    }
    const TrackedFrame out = tracker.Update(found, i / 30.0);
    ASSERT_LE(out.tracks.size(), 16u) << i;
    ASSERT_FALSE(out.tracks.empty());
    if (kept == 0) kept = out.tracks[0].id;
    EXPECT_EQ(out.tracks[0].id, kept) << i;
    EXPECT_EQ(out.tracks[0].raw_index, 0) << i;
    for (const Track& t : out.tracks) EXPECT_EQ(ended.count(t.id), 0u);
    for (std::int64_t id : out.ended) EXPECT_TRUE(ended.insert(id).second) << id;
    for (const Track& t : out.tracks) seen.insert(t.id);
  }
  EXPECT_GT(ended.size(), 100u) << "the new ones make way for newer ones";
  // Every id from 1 to the last was born, and ends once, at the latest when the run does.
  for (std::int64_t id : tracker.Finish().ended) EXPECT_TRUE(ended.insert(id).second) << id;
  EXPECT_EQ(ended.size(), static_cast<size_t>(*ended.rbegin()));
  EXPECT_EQ(*ended.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), *ended.rbegin());
}

// Findings no analysis makes, as a program of its own may hand them in: they are tracked or left
// out, never a crash, and the tracks stay finite where they are reported.
TEST(Tracker, TakesWhateverFindingsItIsGiven) {
  const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  TrackerSettings settings;
  settings.best_crops = true;
  Tracker tracker(settings);
  const cv::Mat tiny(1, 1, CV_8UC3, cv::Scalar::all(9));
  for (int i = 0; i < 12; ++i) {
    FrameAnalysis quads;
    quads.quads = {{most, most}, {least, most}, {least, least}, {most, least},  // enormous
                   {5, 5},       {5, 5},        {5, 5},         {5, 5},         // a point
                   {0, 0},       {10, 0},       {20, 0},        {30, 0},        // a line
                   {0, 0},       {9, 9},        {9, 0},         {0, 9}};        // crossed
    quads.quads.resize(quads.quads.size() + 2);  // and two points of a fifth
    tracker.Update(quads, i * 0.04, i % 2 ? tiny : cv::Mat());
  }
  FrameAnalysis lines;
  lines.mode = AnalysisMode::kStandardHough;
  lines.lines = {{nan, 0}, {1, infinity}, {1e30f, 1e30f}, {-1e30f, -1e30f}, {3, 1}};
  FrameAnalysis segments;
  segments.mode = AnalysisMode::kProbabilisticHough;
  segments.segments = {{most, least, least, most}, {0, 0, 0, 0}};
  for (int i = 12; i < 24; ++i) {
    const TrackedFrame out = tracker.Update(i < 18 ? lines : segments, i * 0.04, tiny);
    for (const Track& t : out.tracks) {
      for (float v : {t.line[0], t.line[1], t.segment[0], t.segment[3]})
        EXPECT_TRUE(std::isfinite(v));
    }
  }
  tracker.Finish();
}

}  // namespace
