#include "analysis/contours/contour_tracer.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "testing/legacy_analysis.h"

namespace analysis {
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

// The legacy finder's contours of binary that have min_points points and a bounding box whose
// (width - 1) x (height - 1) exceeds min_box_area, in its order.
Contours LegacyKept(const cv::Mat& binary, size_t min_points, double min_box_area) {
  Contours kept;
  for (const std::vector<cv::Point>& contour : LikeLegacy(binary)) {
    const cv::Rect box = cv::boundingRect(contour);
    if (contour.size() >= min_points && (box.width - 1.0) * (box.height - 1) > min_box_area) {
      kept.push_back(contour);
    }
  }
  return kept;
}

TEST(ContourTracer, KeepsOnlyContoursWithEnoughPointsAndALargeEnoughBox) {
  const cv::Mat binary = Noise(cv::Size(200, 150), 0.5, 99);
  const Contours wanted = LegacyKept(binary, 4, 30);
  ASSERT_FALSE(wanted.empty());
  ContourTracer tracer;
  Trace(tracer, Noise(cv::Size(300, 200), 0.3, 7), 0, -1e9);  // an earlier image, left behind
  EXPECT_EQ(Trace(tracer, binary, 4, 30), wanted);
}

// Small and large shapes that touch, nest or meet the image's edge, where a search that passed
// over small components or holes would first go wrong.
cv::Mat NestedShapes(int layout) {
  cv::Mat binary(90, 121, CV_8UC1, cv::Scalar(0));
  const cv::Scalar white(255), black(0);
  switch (layout) {
    case 0:  // a speck touching a large block's corner diagonally: one component
      binary(cv::Rect(10, 10, 50, 40)).setTo(white);
      binary.at<uchar>(50, 60) = 255;
      break;
    case 1:  // specks and a small blob inside a large ring's hole
      cv::rectangle(binary, cv::Rect(5, 5, 100, 70), white, 3);
      binary.at<uchar>(20, 20) = 255;
      binary(cv::Rect(40, 30, 4, 3)).setTo(white);
      break;
    case 2:  // a large block with small holes, one of them a pixel from its edge
      binary(cv::Rect(10, 10, 90, 60)).setTo(white);
      binary.at<uchar>(30, 30) = 0;
      binary(cv::Rect(50, 40, 3, 5)).setTo(black);
      binary.at<uchar>(11, 60) = 0;
      break;
    case 3:  // a one-pixel ring: few pixels, a large box and a large hole, a large block in it
      cv::rectangle(binary, cv::Rect(2, 2, 110, 80), white, 1);
      binary(cv::Rect(20, 20, 60, 40)).setTo(white);
      binary(cv::Rect(30, 30, 5, 5)).setTo(black);
      break;
    default:  // shapes cut by the image's edge, large and small
      binary(cv::Rect(0, 0, 60, 50)).setTo(white);
      binary(cv::Rect(118, 0, 3, 3)).setTo(white);
      binary(cv::Rect(100, 80, 21, 10)).setTo(white);
      binary(cv::Rect(0, 88, 5, 2)).setTo(white);
      break;
  }
  return binary;
}

TEST(ContourTracer, KeepsWhatTheLegacyFinderKeepsWhereSmallAndLargeShapesTouchOrNest) {
  for (int layout = 0; layout < 5; ++layout) {
    for (double min_box_area : {0.0, 8.0, 30.0, 1000.0}) {
      const cv::Mat binary = NestedShapes(layout);
      const Contours wanted = LegacyKept(binary, 4, min_box_area);
      ASSERT_FALSE(wanted.empty()) << layout;  // every layout has a large shape
      ContourTracer tracer;
      EXPECT_EQ(Trace(tracer, binary, 4, min_box_area), wanted) << layout << " " << min_box_area;
    }
  }
}

// The contours mode's binary images of a colour image: each channel smoothed through the
// pyramid, then dilated Canny edges and the ten thresholds.
std::vector<cv::Mat> SearchImages(const cv::Mat& colour) {
  std::vector<cv::Mat> channels, images;
  cv::split(colour, channels);
  for (cv::Mat& channel : channels) {
    cv::Mat half, smooth, binary;
    cv::pyrDown(channel, half);
    cv::pyrUp(half, smooth, channel.size());
    cv::Canny(smooth, binary, 0, 80, 5);
    cv::dilate(binary, binary, cv::Mat());
    images.push_back(binary);
    for (int level = 1; level < 11; ++level) {
      cv::threshold(smooth, binary, (level + 1) * 255 / 11, 255, cv::THRESH_BINARY);
      images.push_back(binary.clone());
    }
  }
  return images;
}

TEST(ContourTracer, KeepsWhatTheLegacyFinderKeepsAtEveryChannelAndLevelOfPhotographs) {
  ContourTracer tracer;  // one tracer for all, as a search thread keeps it
  for (const char* name :
       {"chambord_castle_1024x768.jpg", "lincoln_memorial_1024x548.jpg", "raccoon_1024x768.jpg"}) {
    const cv::Mat photo = cv::imread(std::string(RECTANGULOS_MEDIA_DIR) + "/" + name);
    ASSERT_FALSE(photo.empty()) << name;
    // Even and odd sizes, the odd one cut from the middle.
    for (const cv::Mat& colour : {photo, photo(cv::Rect(101, 37, 777, 461)).clone()}) {
      const std::vector<cv::Mat> images = SearchImages(colour);
      for (size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(Trace(tracer, images[i], 4, 1000), LegacyKept(images[i], 4, 1000))
            << name << " " << colour.size() << " channel " << i / 11 << " level " << i % 11;
      }
    }
  }
}

}  // namespace
}  // namespace analysis
