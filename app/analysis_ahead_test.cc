#include "app/analysis_ahead.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

namespace {

// Tells the frame's first pixel and the threshold back in the result.
FrameAnalysis Echo(const cv::Mat& frame, const AnalysisSettings& settings) {
  FrameAnalysis found;
  found.mode = settings.mode;
  found.lines.emplace_back(frame.at<uchar>(0, 0), static_cast<float>(settings.threshold));
  return found;
}

TEST(AnalysisAhead, AnalysesEachFrameStartedWithItsSettingsOffTheCallersThread) {
  std::vector<std::thread::id> threads;
  AnalysisAhead ahead([&threads](const cv::Mat& frame, const AnalysisSettings& settings) {
    threads.push_back(std::this_thread::get_id());
    return Echo(frame, settings);
  });
  const cv::Mat frames[] = {cv::Mat(2, 2, CV_8UC1, cv::Scalar(7)),
                            cv::Mat(2, 2, CV_8UC1, cv::Scalar(9))};
  for (int i = 0; i < 4; ++i) {
    ahead.Start(frames[i % 2], {AnalysisMode::kStandardHough, 10 + i});
    const FrameAnalysis found = ahead.Take();
    EXPECT_EQ(found.mode, AnalysisMode::kStandardHough);
    ASSERT_EQ(found.lines.size(), 1u);
    EXPECT_EQ(found.lines[0], cv::Vec2f(i % 2 ? 9 : 7, 10 + i)) << i;
  }
  ASSERT_EQ(threads.size(), 4u);
  for (const std::thread::id& id : threads) {
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(id, threads[0]) << "one worker for all frames";
  }
}

TEST(AnalysisAhead, RethrowsWhatTheAnalysisThrewAndGoesOn) {
  AnalysisAhead ahead([](const cv::Mat& frame, const AnalysisSettings& settings) {
    if (settings.threshold == 2) throw cv::Exception(cv::Error::StsAssert, "i >= 0", "", "", 0);
    return Echo(frame, settings);
  });
  const cv::Mat frame(1, 1, CV_8UC1, cv::Scalar(3));
  ahead.Start(frame, {AnalysisMode::kContours, 2});
  EXPECT_THROW(ahead.Take(), cv::Exception);
  ahead.Start(frame, {AnalysisMode::kContours, 5});
  EXPECT_EQ(ahead.Take().lines.at(0), cv::Vec2f(3, 5));
}

// Whether the thread tid of this process waits in the kernel, in a futex (a mutex, a condition,
// a join); Linux: /proc/self/task/TID/syscall.
bool WaitsInAFutex(pid_t tid) {
  std::string call;
  std::getline(std::ifstream("/proc/self/task/" + std::to_string(tid) + "/syscall"), call);
  return call.rfind(std::to_string(SYS_futex) + " ", 0) == 0;
}

TEST(AnalysisAhead, EndsOnceTheFrameInAnalysisIsDoneThoughNeverTaken) {
  // The analysis ends only once the test's thread has left the scope and waits (a while at
  // most): in the destructor, which must wait for it.
  const pid_t test_thread = static_cast<pid_t>(syscall(SYS_gettid));
  std::atomic<bool> leaving{false}, waited{false}, finished{false};
  {
    const cv::Mat frame(1, 1, CV_8UC1, cv::Scalar(1));
    AnalysisAhead ahead([&](const cv::Mat& image, const AnalysisSettings& settings) {
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!(leaving && WaitsInAFutex(test_thread)) &&
             std::chrono::steady_clock::now() < give_up) {
        std::this_thread::yield();
      }
      waited = leaving && WaitsInAFutex(test_thread);
      finished = true;
      return Echo(image, settings);
    });
    ahead.Start(frame, {});
    leaving = true;
  }
  EXPECT_TRUE(waited);
  EXPECT_TRUE(finished);
}

}  // namespace
