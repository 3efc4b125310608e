#include "analysis/runtime/stop_request.h"

#include <gtest/gtest.h>

namespace analysis {
namespace {

bool answer = false;
int asks = 0;

bool Answer() {
  ++asks;
  return answer;
}

// The hook in place for one test, answering what answer says.
class AnswerHook {
 public:
  AnswerHook() {
    answer = false;
    asks = 0;
    StopAnalysesWhen(&Answer);
  }
  ~AnswerHook() { StopAnalysesWhen(nullptr); }
};

TEST(StopRequest, AsksNothingWithoutAHook) {
  StopAnalysesWhen(nullptr);
  EXPECT_FALSE(StopAsked());
  EXPECT_NO_THROW(EndIfStopAsked());
}

TEST(StopRequest, AsksTheHookEachTimeAndThrowsOnlyOnItsYes) {
  const AnswerHook hook;
  EXPECT_FALSE(StopAsked());
  EXPECT_NO_THROW(EndIfStopAsked());
  answer = true;
  EXPECT_TRUE(StopAsked());
  EXPECT_THROW(EndIfStopAsked(), AnalysisStopped);
  EXPECT_EQ(asks, 4);
  answer = false;
  EXPECT_NO_THROW(EndIfStopAsked());
}

TEST(StopRequest, AsksNoMoreOnceTheHookIsTakenAway) {
  { const AnswerHook hook; }
  answer = true;
  EXPECT_FALSE(StopAsked());
  EXPECT_EQ(asks, 0);
}

}  // namespace
}  // namespace analysis
