#include <gtest/gtest.h>

#include <atomic>
#include <opencv2/core.hpp>

#include "analysis/modes.h"
#include "analysis/runtime/stop_request.h"
#include "rectangulos/analysis.h"

using rectangulos::Analyse;
using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;

namespace analysis {
namespace {

// How many times the analyses asked, and from which ask on the answer is yes (0: never).
std::atomic<int> asks{0};
std::atomic<int> yes_from{0};

bool Asked() {
  const int ask = ++asks;
  return yes_from > 0 && ask >= yes_from;
}

// The hook in place for one test, answering yes from the yes_from-th ask on.
class StopAskedFrom {
 public:
  explicit StopAskedFrom(int ask) {
    asks = 0;
    yes_from = ask;
    StopAnalysesWhen(&Asked);
  }
  ~StopAskedFrom() { StopAnalysesWhen(nullptr); }
};

cv::Mat Noise(cv::Size size) {
  cv::Mat frame(size, CV_8UC3);
  cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(256));
  return frame;
}

bool SameResults(const FrameAnalysis& a, const FrameAnalysis& b) {
  return a.quads == b.quads && a.lines == b.lines && a.segments == b.segments;
}

TEST(StopRequest, EndsTheAnalysisOfEveryModeWhereverItIsAsked) {
  const cv::Mat frame = Noise(cv::Size(640, 480));
  for (const ModeRecord& record : kModes) {
    for (const bool images : {false, true}) {
      // The first ask, and one well into the work.
      for (const int ask : {1, 3}) {
        SCOPED_TRACE(testing::Message() << record.command_name << " " << images << " " << ask);
        const StopAskedFrom stop(ask);
        EXPECT_THROW(Analyse(frame, {record.mode, 1, images}), AnalysisStopped);
        EXPECT_GE(asks, ask);
      }
    }
  }
}

TEST(StopRequest, LeavesTheResultsAsTheyAreWhileNoStopIsAsked) {
  const cv::Mat frame = Noise(cv::Size(320, 240));
  for (const ModeRecord& record : kModes) {
    SCOPED_TRACE(record.command_name);
    const FrameAnalysis alone = Analyse(frame, {record.mode, 1});
    const StopAskedFrom never(0);
    EXPECT_TRUE(SameResults(Analyse(frame, {record.mode, 1}), alone));
    EXPECT_GT(asks, 0);
  }
}

}  // namespace
}  // namespace analysis
