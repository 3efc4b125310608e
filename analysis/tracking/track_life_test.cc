#include "analysis/tracking/track_life.h"

#include <gtest/gtest.h>

#include <string>

using rectangulos::TrackerSettings;
using rectangulos::TrackState;

namespace analysis {
namespace {

// The states of a track born at time 0 and then found ('x') or missed ('.') frame after frame
// at the given interval, one letter each (n nuevo, e estable, p perdido), up to its end ('|').
std::string Life(const std::string& frames, double interval, int hits = 3, int window = 6,
                 double max_missed = 1.0) {
  TrackerSettings settings;
  settings.stable_hits = hits, settings.stable_window = window;
  settings.max_missed_seconds = max_missed;
  TrackLife life(1, 0, settings);
  const char names[] = {'n', 'e', 'p'};
  std::string states(1, names[static_cast<int>(life.state())]);
  for (size_t i = 0; i < frames.size(); ++i) {
    const double seconds = (i + 1) * interval;
    frames[i] == 'x' ? life.Found(seconds) : life.Missed();
    if (life.Ends(seconds)) return states + "|";
    states += names[static_cast<int>(life.state())];
  }
  return states;
}

TEST(TrackLife, BecomesStableWhenFoundInEnoughRecentFrames) {
  EXPECT_EQ(Life("xx", 0.04), "nne");
  EXPECT_EQ(Life(".x.x", 0.04), "npnpe");
  EXPECT_EQ(Life("xx", 0.04, 1, 1), "eee");
  EXPECT_EQ(Life("xxx", 0.04, 4, 4), "nnne");
}

TEST(TrackLife, EndsNewWhenItCanNoLongerBecomeStableInItsFirstFrames) {
  // Three of its first six frames are out of reach once it has missed a fourth.
  EXPECT_EQ(Life("....", 0.04), "nppp|");
  EXPECT_EQ(Life("x....", 0.04), "nnppp|");
  EXPECT_EQ(Life(".x...", 0.04), "npnpp|");
  EXPECT_EQ(Life(".x..x", 0.04), "npnppe") << "found a third time in its sixth frame";
}

// Intervals of a sixteenth and a sixty-fourth of a second add up exactly.
TEST(TrackLife, OnceStableIsLostAndFoundAgainUntilMissedForTooLong) {
  // Stable at its third frame, then lost: it lasts while it was found within the last second.
  const auto lost = [](int frames) { return std::string(frames, '.'); };
  const auto states = [](int frames) { return std::string(frames, 'p'); };
  EXPECT_EQ(Life("xx" + lost(16) + "x", 0.0625), "nne" + states(16) + "e");
  EXPECT_EQ(Life("xx" + lost(17), 0.0625), "nne" + states(16) + "|");
  // By time, not by frames: at 64 frames a second it lasts four times as many frames.
  EXPECT_EQ(Life("xx" + lost(64) + "x", 0.015625), "nne" + states(64) + "e");
  EXPECT_EQ(Life("xx" + lost(65), 0.015625), "nne" + states(64) + "|");
  EXPECT_EQ(Life("xx" + lost(4) + "x", 0.0625, 3, 6, 0.25), "nne" + states(4) + "e");
  EXPECT_EQ(Life("xx" + lost(5), 0.0625, 3, 6, 0.25), "nne" + states(4) + "|");
}

TEST(TrackLife, CountsItsFramesAndWhenItWasLastFound) {
  TrackLife life(7, 0.0, TrackerSettings());
  life.Found(0.1);
  life.Missed();
  life.Found(0.3);
  life.Missed();
  EXPECT_EQ(life.id(), 7);
  EXPECT_EQ(life.seen(), 3);
  EXPECT_EQ(life.age(), 5);
  EXPECT_EQ(life.last_seen(), 0.3);
  EXPECT_TRUE(life.stable());
  EXPECT_EQ(life.state(), TrackState::kLost);
}

}  // namespace
}  // namespace analysis
