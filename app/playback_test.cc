// The run as a player: paused, it waits in the event loop and shows nothing new; a frame
// forward and back, and a seek, show the frame and the analysis playing to it shows; at a speed,
// frames are due at their times; a paused frame is analysed again when the settings change; the
// filters and the region reach what is shown.
#include "app/playback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "analysis/tuned_analysis.h"
#include "app/fake_capture.h"
#include "testing/avi_files.h"
#include "testing/same_image.h"

using rectangulos::Analyse;
using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;
using Kind = PlayerCommand::Kind;
using analysis::FilteredAnalysis;
using analysis::FrameAnalyser;

namespace {

// A panel with a player: commands the test gives, a speed, filters, and the positions shown;
// WakeUp (from the index's thread) is waited for with IndexRead.
struct FakePlayerPanel : FakeCapturePanel {
  PlayerCommands commands;
  std::optional<double> speed;
  rectangulos::DetectionFilters filters;
  std::optional<cv::Rect> region;
  std::vector<RunPosition> positions;
  std::mutex mutex;
  std::condition_variable woken;
  bool woke = false;

  std::optional<cv::Rect> CurrentRegion() const override { return region; }
  std::optional<PlayerCommand> TakeCommand() override { return commands.Take(); }
  std::optional<double> Speed() const override { return speed; }
  rectangulos::DetectionFilters CurrentFilters() const override { return filters; }
  void ShowPosition(const RunPosition& position) override { positions.push_back(position); }
  void WakeUp() override {
    const std::lock_guard<std::mutex> lock(mutex);
    woke = true;
    woken.notify_all();
  }
  // Blocks until the file's index is read, as the event loop would until woken.
  void IndexRead() {
    std::unique_lock<std::mutex> lock(mutex);
    woken.wait(lock, [this] { return woke; });
  }
};

// Image windows whose event loop is the test's script: each wait runs the next step, then
// returns; when the steps run out, the run is stopped. Their clock moves only when a wait until
// a time lets it pass (at once, to that time) or a test's analysis says it took some, so that
// when a frame is due never hangs on how busy the machine is.
struct ScriptedWindows : FakeImageWindows {
  using Clock = std::chrono::steady_clock;
  std::vector<std::function<void()>> steps;
  std::vector<std::optional<Clock::time_point>> waits;
  std::atomic<Clock::rep> ticks{0};

  Clock::time_point Now() override { return Clock::time_point(Clock::duration(ticks.load())); }
  // Time an analysis takes, on whichever thread it runs.
  void Pass(Clock::duration spent) { ticks += spent.count(); }

  int WaitForEvents(std::optional<Clock::time_point> until) override {
    waits.push_back(until);
    if (until) {
      Clock::rep now = ticks.load();
      while (now < until->time_since_epoch().count() &&
             !ticks.compare_exchange_weak(now, until->time_since_epoch().count())) {
      }
      return -1;
    }
    const size_t step = waits.size() - 1;
    if (step < steps.size()) {
      steps[step]();
    } else {
      StopRequested = true;
    }
    return -1;
  }
  // The input images shown since, told by their grey level.
  size_t InputsShown() const { return In(kInputWindow).size(); }
};

std::vector<cv::Mat> LevelFrames(int count) {
  std::vector<cv::Mat> frames;
  for (int i = 0; i < count; ++i)
    frames.push_back(SolidFrame(cv::Size(64, 48), cv::Scalar::all(i)));
  return frames;
}

int Level(const cv::Mat& frame) { return frame.at<cv::Vec3b>(0, 0)[0]; }

// Plays source to its end (or until the script stops it).
std::optional<std::string> Play(std::unique_ptr<FrameSource> source, FakePlayerPanel& panel,
                                ImageWindows& windows) {
  StopRequested = false;
  return Playback(std::move(source), panel, windows, Analyse).Play();
}

TEST(Playback, PausedItWaitsInTheEventLoopShowingNothingNewThenStepsAndResumes) {
  FakePlayerPanel panel;
  ScriptedWindows windows;
  panel.on_pending_messages = [&panel](int call) {
    if (call == 1) panel.commands.Give({Kind::kPauseOrResume});
  };
  std::vector<size_t> shown_at_wait;
  const auto note = [&] { shown_at_wait.push_back(windows.InputsShown()); };
  windows.steps = {note, note,
                   [&] {
                     note();
                     panel.commands.Give({Kind::kStepForward});
                   },
                   [&] {
                     note();
                     panel.commands.Give({Kind::kPauseOrResume});
                   }};
  EXPECT_FALSE(Play(std::make_unique<FakeFrameSource>(LevelFrames(5)), panel, windows));
  EXPECT_EQ(shown_at_wait, (std::vector<size_t>{1, 1, 1, 2})) << "one frame, held, then one more";
  for (const auto& until : windows.waits) EXPECT_FALSE(until) << "blocked, no timer";
  std::vector<int> levels;
  for (const cv::Mat& frame : windows.In(kInputWindow)) levels.push_back(Level(frame));
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(windows.statuses.back().second.rfind("Fin del vídeo · 5 fotogramas", 0), 0u);
  EXPECT_NE(windows.statuses[1].second.find("en pausa"), std::string::npos);
  EXPECT_FALSE(panel.positions.back().running);
  EXPECT_EQ(panel.positions[0].no_bar,
            "Sin barra de posición: esta fuente no tiene principio ni fin.");
}

// A file of 40 frames at 25 a second whose analysis differs from frame to frame.
std::string ClipFile(const TemporaryDirectory& dir) {
  WriteJpegAvi(dir / "clip.avi", MovingRectangleFrames(40), 25);
  return dir / "clip.avi";
}

TEST(Playback, AFrameForwardBackAndASeekShowWhatPlayingToThatFrameShows) {
  TemporaryDirectory dir;
  const std::string path = ClipFile(dir);
  FakePlayerPanel panel;
  panel.mode = AnalysisMode::kProbabilisticHough;
  ScriptedWindows played;
  ASSERT_FALSE(Play(ReadAhead(OpenVideoFile(path)).source, panel, played));
  const std::vector<cv::Mat> inputs = played.In(kInputWindow);
  const std::vector<cv::Mat> results = played.In(kQuadsWindow);
  ASSERT_EQ(results.size(), 40u);

  FakePlayerPanel player;
  player.mode = AnalysisMode::kProbabilisticHough;
  ScriptedWindows windows;
  player.on_pending_messages = [&player](int call) {
    if (call == 1) player.commands.Give({Kind::kPauseOrResume});
  };
  std::vector<long> expected;  // the frame each step shows
  const auto give = [&](PlayerCommand command, long frame) {
    return [&, command, frame] {
      player.IndexRead();
      player.commands.Give(command);
      expected.push_back(frame);
    };
  };
  windows.steps = {give({Kind::kStepForward}, 1),      give({Kind::kStepForward}, 2),
                   give({Kind::kStepBack}, 1),         give({Kind::kStepBack}, 0),
                   give({Kind::kSeekToFrame, 30}, 30), give({Kind::kSeekBySeconds, -1}, 5),
                   give({Kind::kStepBack}, 4),         give({Kind::kSeekBySeconds, 5}, 39),
                   give({Kind::kStepBack}, 38)};
  ASSERT_FALSE(Play(ReadAhead(OpenVideoFile(path)).source, player, windows));
  const std::vector<cv::Mat> shown_inputs = windows.In(kInputWindow);
  const std::vector<cv::Mat> shown_results = windows.In(kQuadsWindow);
  ASSERT_EQ(shown_results.size(), expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(SameImage(shown_inputs[i + 1], inputs[expected[i]])) << "step " << i;
    EXPECT_TRUE(SameImage(shown_results[i + 1], results[expected[i]])) << "step " << i;
  }
  const RunPosition& last = player.positions[player.positions.size() - 2];
  EXPECT_EQ(last.frame, 38);
  EXPECT_EQ(last.frames, 40);
  EXPECT_TRUE(last.seekable);
  EXPECT_DOUBLE_EQ(last.duration, 40 / 25.0);
}

TEST(Playback, AtASpeedEachFrameIsDueAtItsTimeOverTheSpeed) {
  TemporaryDirectory dir;
  WriteJpegAvi(dir / "corto.avi", MovingRectangleFrames(12), 25);
  const std::string path = dir / "corto.avi";
  for (const double speed : {2.0, 0.5}) {
    FakePlayerPanel panel;
    panel.speed = speed;
    ScriptedWindows windows;
    ASSERT_FALSE(Play(ReadAhead(OpenVideoFile(path)).source, panel, windows));
    // The last deadline asked for each frame, in order: the first is shown at once.
    std::vector<std::chrono::steady_clock::time_point> due;
    for (const auto& until : windows.waits) {
      ASSERT_TRUE(until);
      if (due.empty() || *until != due.back()) due.push_back(*until);
    }
    ASSERT_GE(due.size(), 10u) << speed;
    const auto step = std::chrono::duration<double>(0.04 / speed);
    for (size_t i = 1; i < due.size(); ++i) {
      const std::chrono::duration<double> apart = due[i] - due[i - 1];
      EXPECT_NEAR(apart.count(), step.count(), 1e-6) << speed << " frame " << i;
    }
  }
  FakePlayerPanel fastest;
  ScriptedWindows windows;
  ASSERT_FALSE(Play(ReadAhead(OpenVideoFile(path)).source, fastest, windows));
  EXPECT_TRUE(windows.waits.empty()) << "Máxima waits for nothing";
}

TEST(Playback, APausedFrameIsAnalysedAgainWhenTheSettingsChange) {
  FakePlayerPanel panel;
  ScriptedWindows windows;
  const std::vector<cv::Mat> frames = MovingRectangleFrames(3);
  panel.on_pending_messages = [&panel](int call) {
    if (call == 1) panel.commands.Give({Kind::kPauseOrResume});
  };
  windows.steps = {[&] {
    panel.mode = AnalysisMode::kStandardHough;
    panel.slider = 20;
    panel.commands.Give({Kind::kSettingsChanged});
  }};
  Play(std::make_unique<FakeFrameSource>(frames), panel, windows);
  const std::vector<cv::Mat> results = windows.In(kQuadsWindow);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(
      SameImage(results[1], Analyse(frames[0], {AnalysisMode::kStandardHough, 20}).annotated));
  EXPECT_EQ(windows.In(kEdgesWindow).size(), 1u);
  EXPECT_EQ(windows.In(kInputWindow).size(), 2u) << "the same frame, drawn again";
}

TEST(Playback, ShowsWhatPassesTheFiltersAndMarksTheRegion) {
  FakePlayerPanel panel;
  ScriptedWindows windows;
  const std::vector<cv::Mat> frames = MovingRectangleFrames(2);
  panel.mode = AnalysisMode::kProbabilisticHough;
  panel.region = cv::Rect(10, 10, 200, 150);
  const rectangulos::AnalysisSettings settings{AnalysisMode::kProbabilisticHough};
  const FrameAnalysis found = rectangulos::AnalyseRegion(frames[0], settings, *panel.region);
  // The longest segment alone is kept.
  double longest = 0;
  for (const cv::Vec4i& s : found.segments) {
    longest = std::max(longest, rectangulos::SegmentLength(s));
  }
  panel.filters.min_segment_length = longest;
  Play(std::make_unique<FakeFrameSource>(frames), panel, windows);
  const FrameAnalysis expected = FilteredAnalysis(frames[0], panel.region, found, panel.filters);
  ASSERT_FALSE(expected.segments.empty());
  EXPECT_LT(expected.segments.size(), found.segments.size());
  EXPECT_TRUE(SameImage(windows.In(kQuadsWindow)[0], expected.annotated));
  EXPECT_EQ(windows.statuses[0].second, std::to_string(expected.segments.size()) + " segmentos");
  const cv::Mat input = windows.In(kInputWindow)[0];
  EXPECT_EQ(input.at<cv::Vec3b>(10, 100), cv::Vec3b(0, 255, 255)) << "the region's outline";
  EXPECT_EQ(input.at<cv::Vec3b>(100, 100), frames[0].at<cv::Vec3b>(100, 100));
}

}  // namespace

namespace {

TEST(Playback, SaysWhenItFallsBehindTheVideo) {
  TemporaryDirectory dir;
  WriteJpegAvi(dir / "lento.avi", MovingRectangleFrames(6), 25);
  FakePlayerPanel panel;
  panel.speed = 1;
  ScriptedWindows windows;
  StopRequested = false;
  // An analysis three frames long: no frame after the first can be on time.
  const FrameAnalyser slow = [&windows](const cv::Mat& frame,
                                        const rectangulos::AnalysisSettings& s) {
    windows.Pass(std::chrono::milliseconds(120));
    return Analyse(frame, s);
  };
  Playback(ReadAhead(OpenVideoFile(dir / "lento.avi")).source, panel, windows, slow).Play();
  ASSERT_EQ(windows.statuses.size(), 7u);
  EXPECT_EQ(windows.statuses[3].second.find("va más lento que el vídeo") != std::string::npos, true)
      << windows.statuses[3].second;
  EXPECT_NE(windows.statuses.back().second.find(" · fue más lento que el vídeo"),
            std::string::npos);
}

}  // namespace
