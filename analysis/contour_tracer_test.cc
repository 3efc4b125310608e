#include "analysis/contour_tracer.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "testing/legacy_analysis.h"

namespace {

using Contours = std::vector<std::vector<cv::Point>>;

// Every contour of binary as ContourTracer lists it.
Contours Trace(ContourTracer& tracer, const cv::Mat& binary, size_t min_points,
               double min_box_area) {
  cv::Mat copy = binary.clone();
  Contours contours(tracer.FindLargeContours(copy, min_points, min_box_area));
  for (size_t i = 0; i < contours.size(); ++i) tracer.Contour(i).copyTo(contours[i]);
  return contours;
}

Contours TraceAll(const cv::Mat& binary) {
  ContourTracer tracer;
  return Trace(tracer, binary, 0, -1e9);
}

Contours LikeLegacy(const cv::Mat& binary) { return legacy::FindContours(binary); }

cv::Mat Noise(cv::Size size, double foreground, uint64_t seed) {
  cv::Mat uniform(size, CV_32FC1), binary;
  cv::RNG(seed).fill(uniform, cv::RNG::UNIFORM, 0, 1);
  binary = uniform < foreground;
  return binary;
}

TEST(ContourTracer, TracesAShapeTouchingTheImageEdgeOnePixelInside) {
  // The legacy finder cleared the image's one-pixel frame before tracing.
  cv::Mat binary(60, 80, CV_8UC1, cv::Scalar(0));
  binary(cv::Rect(0, 10, 50, 30)).setTo(255);  // touches the left edge
  binary(cv::Rect(60, 0, 20, 60)).setTo(255);  // touches the top, right and bottom edges
  const Contours contours = TraceAll(binary);
  EXPECT_EQ(contours.size(), 2u);
  EXPECT_EQ(contours, LikeLegacy(binary));
  for (const auto& contour : contours) {
    for (const cv::Point& p : contour) {
      EXPECT_TRUE(p.x >= 1 && p.y >= 1 && p.x <= 78 && p.y <= 58) << p;
    }
  }
}

TEST(ContourTracer, ListsWhatTheLegacyFinderListsOnNoise) {
  uint64_t seed = 1;
  for (cv::Size size : {cv::Size(1, 1), cv::Size(2, 2), cv::Size(3, 3), cv::Size(4, 5),
                        cv::Size(5, 4), cv::Size(37, 23), cv::Size(160, 120)}) {
    for (double foreground : {0.05, 0.3, 0.5, 0.7, 0.95}) {
      const cv::Mat binary = Noise(size, foreground, seed++);
      EXPECT_EQ(TraceAll(binary), LikeLegacy(binary)) << size << " " << foreground;
    }
  }
}

TEST(ContourTracer, ListsWhatTheLegacyFinderListsOnPhotographs) {
  for (const char* name :
       {"chambord_castle_640x480.jpg", "lincoln_memorial_640x343.jpg", "raccoon_640x480.jpg"}) {
    const cv::Mat photo = cv::imread(std::string(RECTANGULOS_MEDIA_DIR) + "/" + name);
    ASSERT_FALSE(photo.empty()) << name;
    cv::Mat grey, binary;
    cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
    for (int threshold : {30, 90, 150, 210}) {
      cv::threshold(grey, binary, threshold, 255, cv::THRESH_BINARY);
      EXPECT_EQ(TraceAll(binary), LikeLegacy(binary)) << name << " " << threshold;
    }
    cv::Canny(grey, binary, 0, 80, 5);
    EXPECT_EQ(TraceAll(binary), LikeLegacy(binary)) << name << " edges";
    cv::dilate(binary, binary, cv::Mat());
    EXPECT_EQ(TraceAll(binary), LikeLegacy(binary)) << name << " dilated edges";
  }
}

TEST(ContourTracer, KeepsOnlyContoursWithEnoughPointsAndALargeEnoughBox) {
  const cv::Mat binary = Noise(cv::Size(200, 150), 0.5, 99);
  Contours wanted;
  for (const std::vector<cv::Point>& contour : LikeLegacy(binary)) {
    const cv::Rect box = cv::boundingRect(contour);
    if (contour.size() >= 4 && (box.width - 1) * (box.height - 1) > 30) wanted.push_back(contour);
  }
  ASSERT_FALSE(wanted.empty());
  ContourTracer tracer;
  Trace(tracer, Noise(cv::Size(300, 200), 0.3, 7), 0, -1e9);  // an earlier image, left behind
  EXPECT_EQ(Trace(tracer, binary, 4, 30), wanted);
}

}  // namespace
