#include "cli/run/out_of_memory.h"

#include <gtest/gtest.h>

#include <new>
#include <opencv2/core.hpp>
#include <stdexcept>

TEST(OutOfMemory, IsTheStandardLibrarysAndOpenCvsOwnAndNoOtherFailure) {
  EXPECT_TRUE(OutOfMemory(std::bad_alloc()));
  EXPECT_TRUE(OutOfMemory(std::bad_array_new_length()));
  // What cv::Mat throws when it cannot have its pixels.
  EXPECT_TRUE(OutOfMemory(cv::Exception(cv::Error::StsNoMem, "sin memoria", "f", "a.cc", 1)));
  EXPECT_FALSE(OutOfMemory(cv::Exception(cv::Error::StsBadArg, "argumento", "f", "a.cc", 1)));
  EXPECT_FALSE(OutOfMemory(std::runtime_error("otro fallo")));
  EXPECT_FALSE(OutOfMemory(std::length_error("forma")));
}
