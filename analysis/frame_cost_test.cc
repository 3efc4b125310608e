#include "analysis/frame_cost.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameCost, Placeholder) { EXPECT_GT(CostOf({}, cv::Size(10, 10)).bytes, 0); }

}  // namespace
