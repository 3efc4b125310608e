// The capture run's two threads: frame N+1 analysed while frame N is shown.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <opencv2/imgproc.hpp>

#include "app/capture_loop.h"
#include "app/fake_capture.h"
#include "app/status_text.h"
#include "testing/avi_files.h"
#include "testing/same_image.h"

using analysis::FrameAnalyser;
using rectangulos::Analyse;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

namespace {

// Frame i (from 1) has grey level 10 * i and a white square, so frames tell apart and show lines.
std::vector<cv::Mat> NumberedFrames(int count) {
  std::vector<cv::Mat> frames;
  for (int i = 1; i <= count; ++i) {
    cv::Mat frame = SolidFrame(cv::Size(160, 120), cv::Scalar::all(10 * i));
    cv::rectangle(frame, cv::Rect(40, 30, 60, 50), cv::Scalar::all(250), cv::FILLED);
    frames.push_back(frame);
  }
  return frames;
}

int FrameNumber(const cv::Mat& frame) { return frame.at<cv::Vec3b>(0, 0)[0] / 10; }

SourceOpeners CameraDelivering(std::vector<cv::Mat> frames) {
  SourceOpeners open;
  open.camera = [frames] { return std::make_unique<FakeFrameSource>(frames); };
  return open;
}

// Image windows that tell an analysis waiting on them which frame's result was shown last.
struct SignallingWindows : FakeImageWindows {
  std::mutex mutex;
  std::condition_variable changed;
  int last_result = 0;

  void ShowImage(const std::string& window, const cv::Mat& image) override {
    FakeImageWindows::ShowImage(window, image);
    if (window != kQuadsWindow) return;
    const std::lock_guard<std::mutex> lock(mutex);
    last_result = FrameNumber(image);
    changed.notify_all();
  }
  // Waits, a while at most, for frame's result to be shown; whether it was.
  bool WaitForResult(int frame) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return last_result >= frame; });
  }
};

TEST(RunCapture, AnalysesTheNextFrameWhileShowingThisOneAndShowsThemInOrder) {
  FakeCapturePanel panel;
  SignallingWindows windows;
  std::vector<int> analysed;
  bool overlapped = true;
  // Frame n's analysis ends only once frame n - 1's result is on show: a loop that analysed
  // after showing would wait here for the full while, and fail.
  const FrameAnalyser waiting = [&](const cv::Mat& frame, const AnalysisSettings& settings) {
    const int n = FrameNumber(frame);
    analysed.push_back(n);
    if (n > 1 && !windows.WaitForResult(n - 1)) overlapped = false;
    return Analyse(frame, settings);
  };
  const std::vector<cv::Mat> frames = NumberedFrames(4);
  RunCapture(panel, windows, CameraDelivering(frames), waiting);
  EXPECT_TRUE(overlapped);
  EXPECT_EQ(analysed, (std::vector<int>{1, 2, 3, 4}));
  ASSERT_EQ(windows.shown.size(), 8u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(windows.shown[2 * i].first, kInputWindow) << i;
    EXPECT_TRUE(SameImage(windows.shown[2 * i].second, frames[i])) << i;
    EXPECT_EQ(windows.shown[2 * i + 1].first, kQuadsWindow) << i;
    EXPECT_TRUE(SameImage(windows.shown[2 * i + 1].second, Analyse(frames[i], {}).annotated)) << i;
  }
  EXPECT_EQ(panel.pending_message_calls, 4);
}

TEST(RunCapture, AnAnalysisFailingMidRunEndsItAfterTheFramesBeforeWithAMessage) {
  FakeCapturePanel panel;
  FakeImageWindows windows;
  const FrameAnalyser failing_on_3 = [](const cv::Mat& frame, const AnalysisSettings& s) {
    if (FrameNumber(frame) == 3) throw cv::Exception(cv::Error::StsAssert, "i >= 0", "", "", 0);
    return Analyse(frame, s);
  };
  RunCapture(panel, windows, CameraDelivering(NumberedFrames(5)), failing_on_3);
  EXPECT_EQ(windows.In(kInputWindow).size(), 2u);
  EXPECT_EQ(windows.In(kQuadsWindow).size(), 2u);
  EXPECT_EQ(panel.messages, std::vector<std::string>{kAnalysisFailedMessage});
  ASSERT_FALSE(windows.statuses.empty());
  EXPECT_EQ(windows.statuses.back().second.rfind("Detenido · 2 fotogramas · ", 0), 0u)
      << windows.statuses.back().second;
  EXPECT_EQ(panel.start_button_changes, (std::vector<bool>{false, true}));
}

TEST(RunCapture, AStopWithAFrameInAnalysisEndsTheRunWithNoAnalysisLeftRunning) {
  FakeCapturePanel panel;
  FakeImageWindows windows;
  std::atomic<int> running{0};
  std::atomic<int> started{0};
  // Frame 3's analysis lasts until the stop is asked (a while at most), so it is under way then.
  std::mutex mutex;
  std::condition_variable asked;
  bool stop_asked = false;
  std::atomic<bool> under_way_at_the_stop{false};
  const FrameAnalyser slow = [&](const cv::Mat& frame, const AnalysisSettings& s) {
    ++running;
    ++started;
    if (FrameNumber(frame) == 3) {
      std::unique_lock<std::mutex> lock(mutex);
      under_way_at_the_stop =
          asked.wait_for(lock, std::chrono::seconds(20), [&] { return stop_asked; });
    }
    FrameAnalysis found = Analyse(frame, s);
    --running;
    return found;
  };
  panel.on_pending_messages = [&](int call) {
    if (call != 2) return;
    StopRequested = true;  // "Parar vídeo" while frame 3 is in analysis
    const std::lock_guard<std::mutex> lock(mutex);
    stop_asked = true;
    asked.notify_all();
  };
  RunCapture(panel, windows, CameraDelivering(NumberedFrames(6)), slow);
  EXPECT_TRUE(under_way_at_the_stop);
  EXPECT_EQ(running, 0) << "an analysis outlived the run";
  EXPECT_EQ(started, 3) << "none started after the stop";
  EXPECT_EQ(windows.In(kQuadsWindow).size(), 2u) << "frame 3's result is dropped";
  EXPECT_TRUE(panel.messages.empty());
  EXPECT_EQ(windows.statuses.back().second.rfind("Detenido · 2 fotogramas · ", 0), 0u)
      << windows.statuses.back().second;
}

}  // namespace
