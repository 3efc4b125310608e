// The player's plain parts: the position text, the reasons the bar is off, the commands in the
// order given with a dragged bar's seeks made one, and the list of recent videos.
#include <gtest/gtest.h>

#include "app/player/player_commands.h"
#include "app/player/position_text.h"
#include "app/player/recent_videos.h"

namespace {

TEST(PositionText, SaysTheTimeTheDurationAndTheFrame) {
  EXPECT_EQ(PositionText(12.4, 90.0, 311), "00:12,4 / 01:30,0 · fotograma 311");
  EXPECT_EQ(PositionText(0, 4.0, 0), "00:00,0 / 00:04,0 · fotograma 0");
  EXPECT_EQ(PositionText(3.999, std::nullopt, 59), "00:03,9 · fotograma 59");
  EXPECT_EQ(ClockText(3725.25), "1:02:05,2");
  EXPECT_EQ(ClockText(-1), "00:00,0");
  EXPECT_EQ(ClockText(0.3), "00:00,3") << "0.3 * 10 is 2.9999…";
}

TEST(PositionText, SaysWhyTheBarIsOff) {
  for (const NoFrameIndex why :
       {NoFrameIndex::kPending, NoFrameIndex::kNoTimestamps, NoFrameIndex::kCannotSeek,
        NoFrameIndex::kUnreadable, NoFrameIndex::kNotAFile}) {
    EXPECT_FALSE(NoBarText(why).empty());
  }
  EXPECT_EQ(NoBarText(NoFrameIndex::kNoTimestamps),
            "Sin barra de posición: los fotogramas de este vídeo no llevan su hora.");
}

TEST(PlayerCommands, KeepsTheOrderGivenAndMakesOneOfADraggedBarsSeeks) {
  using Kind = PlayerCommand::Kind;
  PlayerCommands commands;
  commands.Give({Kind::kPauseOrResume});
  commands.Give({Kind::kSeekToFrame, 10});
  commands.Give({Kind::kSettingsChanged});
  commands.Give({Kind::kSeekToFrame, 40});
  commands.Give({Kind::kSettingsChanged});
  commands.Give({Kind::kStepBack});
  commands.Give({Kind::kStepBack});
  std::vector<std::pair<Kind, double>> taken;
  while (const std::optional<PlayerCommand> command = commands.Take()) {
    taken.emplace_back(command->kind, command->amount);
  }
  EXPECT_EQ(taken, (std::vector<std::pair<Kind, double>>{{Kind::kPauseOrResume, 0},
                                                         {Kind::kSeekToFrame, 40},
                                                         {Kind::kSettingsChanged, 0},
                                                         {Kind::kStepBack, 0},
                                                         {Kind::kStepBack, 0}}));
}

TEST(RecentVideos, PutsTheVideoOpenedFirstOnceAndKeepsFive) {
  std::vector<std::string> recent;
  for (const char* path : {"a", "b", "c", "b", "d", "e", "f"})
    recent = WithRecentVideo(recent, path);
  EXPECT_EQ(recent, (std::vector<std::string>{"f", "e", "d", "b", "c"}));
}

}  // namespace
