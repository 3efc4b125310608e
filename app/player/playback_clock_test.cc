// Pacing by the frames' times: due times at each speed, a late frame noted and the pacing taken
// up again from it, a restart after a pause or seek.
#include "app/player/playback_clock.h"

#include <gtest/gtest.h>

using std::chrono::milliseconds;

namespace {

const PlaybackClock::TimePoint kStart{std::chrono::seconds(100)};

TEST(PlaybackClock, WithoutASpeedNothingIsDue) {
  PlaybackClock clock;
  EXPECT_FALSE(clock.Due(0.5, kStart));
  clock.Shown(0.5, kStart + std::chrono::seconds(9));
  EXPECT_FALSE(clock.EverBehind());
}

TEST(PlaybackClock, AFrameIsDueAtItsTimeOverTheSpeedFromTheFirst) {
  for (const double speed : {0.25, 0.5, 1.0, 2.0}) {
    PlaybackClock clock;
    clock.SetSpeed(speed);
    EXPECT_EQ(*clock.Due(2.0, kStart), kStart) << "the first at once";
    EXPECT_EQ(*clock.Due(3.0, kStart + milliseconds(5)), kStart + milliseconds(int(1000 / speed)))
        << speed;
  }
}

TEST(PlaybackClock, ALateFrameCountsAsBehindAndThePacingGoesOnFromIt) {
  PlaybackClock clock;
  clock.SetSpeed(1);
  clock.Due(0, kStart);
  clock.Shown(0, kStart);
  clock.Shown(0.125, kStart + milliseconds(125) + PlaybackClock::kLateness);
  EXPECT_FALSE(clock.EverBehind()) << "within the lateness allowed";
  const PlaybackClock::TimePoint late = kStart + milliseconds(400);
  clock.Shown(0.25, late);
  EXPECT_TRUE(clock.EverBehind());
  EXPECT_TRUE(clock.BehindLately(late + milliseconds(999)));
  EXPECT_FALSE(clock.BehindLately(late + milliseconds(1000)));
  EXPECT_EQ(*clock.Due(0.5, late), late + milliseconds(250)) << "not hurried to catch up";
}

TEST(PlaybackClock, TheFirstFramePacedIsNeverLateAndTheRestFollowIt) {
  PlaybackClock clock;
  clock.SetSpeed(1);
  clock.Due(5, kStart);
  const PlaybackClock::TimePoint shown = kStart + milliseconds(300);  // its windows made
  clock.Shown(5, shown);
  EXPECT_FALSE(clock.EverBehind());
  EXPECT_EQ(*clock.Due(5.5, shown), shown + milliseconds(500));
}

TEST(PlaybackClock, ARestartOrANewSpeedMakesTheNextFrameDueAtOnce) {
  PlaybackClock clock;
  clock.SetSpeed(1);
  clock.Due(0, kStart);
  clock.Restart();
  EXPECT_EQ(*clock.Due(7, kStart + milliseconds(50)), kStart + milliseconds(50));
  clock.SetSpeed(2);
  EXPECT_EQ(*clock.Due(8, kStart + milliseconds(60)), kStart + milliseconds(60));
  EXPECT_EQ(*clock.Due(9, kStart + milliseconds(61)), kStart + milliseconds(560));
  EXPECT_EQ(*clock.Due(1, kStart + milliseconds(70)), kStart + milliseconds(70))
      << "a time before the anchor";
}

}  // namespace
