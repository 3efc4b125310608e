#include "cli/run/analysis_pipeline.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

using analysis::FrameAnalyser;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

namespace {

// A frame whose one pixel holds its number.
void PutFrame(AnalysisPipeline& pipeline, int number) {
  pipeline.NextFrame() = cv::Mat(1, 1, CV_8UC3, cv::Scalar::all(number));
  pipeline.Give();
}

int NumberOf(const FrameAnalysis& found) { return found.annotated.at<cv::Vec3b>(0, 0)[0]; }

// Tells the frame's number back in the annotated image.
FrameAnalysis Told(const cv::Mat& frame) {
  FrameAnalysis found;
  found.annotated = frame.clone();
  return found;
}

// Told, the earlier frames taking longer, so that later ones likely finish first.
FrameAnalysis Numbering(const cv::Mat& frame, const AnalysisSettings&) {
  std::this_thread::sleep_for(
      std::chrono::milliseconds(10 * (3 - frame.at<cv::Vec3b>(0, 0)[0] % 4)));
  return Told(frame);
}

TEST(AnalysisPipeline, GivesTheAnalysesBackInTheOrderTheFramesCame) {
  for (const int in_flight : {1, 2, 4}) {
    SCOPED_TRACE(in_flight);
    // With frames side by side (two threads at least), each even frame ends only once the odd
    // one after it has (a while at most), so that later frames finish first.
    std::mutex mutex;
    std::condition_variable finished;
    std::set<int> done;
    std::atomic<bool> in_turn{true};
    const FrameAnalyser odd_first = [&](const cv::Mat& frame, const AnalysisSettings&) {
      const int number = frame.at<cv::Vec3b>(0, 0)[0];
      std::unique_lock<std::mutex> lock(mutex);
      if (in_flight > 1 && number % 2 == 0 &&
          !finished.wait_for(lock, std::chrono::seconds(20),
                             [&] { return done.count(number + 1) > 0; })) {
        in_turn = false;
      }
      done.insert(number);
      finished.notify_all();
      return Told(frame);
    };
    AnalysisPipeline pipeline(odd_first, {}, in_flight);
    int given = 0, taken = 0;
    while (taken < 12) {
      while (given < 12 && pipeline.HasRoom()) PutFrame(pipeline, given++);
      EXPECT_EQ(pipeline.InFlight(), std::min(in_flight, 12 - taken));
      EXPECT_EQ(NumberOf(pipeline.TakeOldest()), taken++);
    }
    EXPECT_TRUE(in_turn);
  }
}

TEST(AnalysisPipeline, AnalysesFramesSideBySideOnThreadsThatBlockSignals) {
  std::mutex mutex;
  std::condition_variable arrived;
  int running = 0;
  std::atomic<bool> met{false}, signals_blocked{true};
  const std::thread::id caller = std::this_thread::get_id();
  const FrameAnalyser meeting = [&](const cv::Mat& frame, const AnalysisSettings&) {
    sigset_t blocked;
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    if (!sigismember(&blocked, SIGINT) || std::this_thread::get_id() == caller) {
      signals_blocked = false;
    }
    // Each of the first two frames waits (a while at most) for the other to be under way.
    std::unique_lock<std::mutex> lock(mutex);
    ++running;
    arrived.notify_all();
    if (arrived.wait_for(lock, std::chrono::seconds(20), [&] { return running >= 2; })) {
      met = true;
    }
    return Numbering(frame, {});
  };
  AnalysisPipeline pipeline(meeting, {}, 2);
  PutFrame(pipeline, 0);
  PutFrame(pipeline, 1);
  EXPECT_EQ(NumberOf(pipeline.TakeOldest()), 0);
  EXPECT_EQ(NumberOf(pipeline.TakeOldest()), 1);
  EXPECT_TRUE(met);
  EXPECT_TRUE(signals_blocked);
}

TEST(AnalysisPipeline, AFrameThatTakesLongDoesNotHoldUpTheFramesAfterIt) {
  // Frame 0 waits (a while at most) until the seven after it are analysed: with eight frames in
  // flight on fewer threads, the others must keep taking frames meanwhile.
  std::mutex mutex;
  std::condition_variable finished;
  int later_done = 0;
  std::atomic<bool> waited_for_all{false};
  const FrameAnalyser slow_first = [&](const cv::Mat& frame, const AnalysisSettings&) {
    std::unique_lock<std::mutex> lock(mutex);
    if (frame.at<cv::Vec3b>(0, 0)[0] == 0) {
      waited_for_all =
          finished.wait_for(lock, std::chrono::seconds(20), [&] { return later_done == 7; });
    } else {
      ++later_done;
      finished.notify_all();
    }
    FrameAnalysis found;
    found.annotated = frame.clone();
    return found;
  };
  AnalysisPipeline pipeline(slow_first, {}, 8);
  for (int number = 0; number < 8; ++number) PutFrame(pipeline, number);
  EXPECT_FALSE(pipeline.HasRoom());
  for (int number = 0; number < 8; ++number) EXPECT_EQ(NumberOf(pipeline.TakeOldest()), number);
  EXPECT_TRUE(waited_for_all);
}

TEST(AnalysisPipeline, WithOneFrameInFlightAnalysesOnTheCallersThread) {
  const std::thread::id caller = std::this_thread::get_id();
  bool on_caller = false;
  AnalysisPipeline pipeline(
      [&](const cv::Mat& frame, const AnalysisSettings&) {
        on_caller = std::this_thread::get_id() == caller;
        return Numbering(frame, {});
      },
      {}, 1);
  PutFrame(pipeline, 5);
  EXPECT_FALSE(pipeline.HasRoom());
  EXPECT_EQ(NumberOf(pipeline.TakeOldest()), 5);
  EXPECT_TRUE(on_caller);
}

TEST(AnalysisPipeline, PassesAFailureOnInItsTurnAndStopsWithFramesStillInFlight) {
  const FrameAnalyser failing_on_2 = [](const cv::Mat& frame, const AnalysisSettings&) {
    if (frame.at<cv::Vec3b>(0, 0)[0] == 2) throw std::runtime_error("no");
    return Numbering(frame, {});
  };
  for (const int in_flight : {1, 3}) {
    SCOPED_TRACE(in_flight);
    AnalysisPipeline pipeline(failing_on_2, {}, in_flight);
    int given = 0;
    for (int taken = 0; taken < 2; taken++) {
      while (pipeline.HasRoom()) PutFrame(pipeline, given++);
      EXPECT_EQ(NumberOf(pipeline.TakeOldest()), taken);
    }
    while (pipeline.HasRoom()) PutFrame(pipeline, given++);
    EXPECT_THROW(pipeline.TakeOldest(), std::runtime_error);
    // Destroyed with the frames after it still given: it waits for them and ends.
  }
}

}  // namespace
