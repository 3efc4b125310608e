#include "app/analysis_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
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

TEST(AnalysisAhead, EndsOnceTheFrameInAnalysisIsDoneThoughNeverTaken) {
  std::atomic<bool> finished{false};
  {
    const cv::Mat frame(1, 1, CV_8UC1, cv::Scalar(1));
    AnalysisAhead ahead([&finished](const cv::Mat& image, const AnalysisSettings& settings) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      finished = true;
      return Echo(image, settings);
    });
    ahead.Start(frame, {});
  }
  EXPECT_TRUE(finished);
}

}  // namespace
