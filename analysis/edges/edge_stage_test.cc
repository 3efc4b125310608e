#include "analysis/edges/edge_stage.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "testing/legacy_analysis.h"

namespace analysis {
namespace {

TEST(DetectEdges, EqualsTheLegacyEdgesAcrossStripsOfEverySize) {
  // Smoothed noise, whose weak edges wind through many rows, so that an edge found in one
  // strip of rows must spread into the next; heights around the strips' and single rows and
  // columns, where every border meets another.
  cv::RNG rng(6);
  for (int height : {1, 2, 3, 31, 32, 33, 64, 65, 97}) {
    for (int width : {1, 2, 17, 100}) {
      cv::Mat noise(height, width, CV_8UC3), frame;
      rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
      cv::GaussianBlur(noise, frame, cv::Size(5, 5), 0);
      for (const cv::Mat& image : {noise, frame}) {
        const cv::Mat edges = DetectEdges(image);
        ASSERT_EQ(edges.size(), image.size());
        ASSERT_EQ(edges.type(), CV_8UC1);
        EXPECT_EQ(cv::countNonZero(edges != legacy::DetectEdges(image)), 0) << image.size();
      }
    }
  }
}

TEST(DetectEdges, FollowsAWeakEdgeThroughTheStripsToWhereItIsStrong) {
  // A vertical step whose contrast grows down the frame: weak in the top hundred rows, strong
  // below. The top rows are edges only because the step is joined to its strong part, several
  // strips of rows further down.
  cv::Mat frame(200, 60, CV_8UC3, cv::Scalar::all(100));
  for (int row = 0; row < frame.rows; ++row) {
    const int contrast = 30 + row * 3 / 5;
    frame.at<cv::Vec3b>(row, 30) = cv::Vec3b::all(100 + contrast / 2);
    frame.row(row).colRange(31, 60).setTo(cv::Scalar::all(100 + contrast));
  }
  const cv::Mat edges = DetectEdges(frame);
  EXPECT_EQ(cv::countNonZero(edges != legacy::DetectEdges(frame)), 0);
  EXPECT_EQ(cv::countNonZero(edges(cv::Rect(30, 10, 1, 90))), 90);
}

}  // namespace
}  // namespace analysis
