#include "analysis/process_frame.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "testing/fake_seams.h"
#include "testing/legacy_analysis.h"
#include "testing/same_image.h"

namespace {

cv::Mat FrameWithSquare() {
  cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(40, 40, 40));
  cv::rectangle(frame, cv::Rect(80, 60, 140, 100), cv::Scalar(200, 180, 160), cv::FILLED);
  return frame;
}

TEST(ProcessFrame, ContoursModeShowsAMarkedCopyAndLeavesTheFrame) {
  FakePanel panel;
  RecordingDisplay display;
  cv::Mat frame = FrameWithSquare();
  const cv::Mat original = frame.clone();
  const FrameDetections found = ProcessFrame(frame, panel, display);
  EXPECT_EQ(found.mode, 0);
  EXPECT_FALSE(found.quads.empty());
  EXPECT_TRUE(SameImage(frame, original));
  EXPECT_EQ(display.show_count.count(kEdgesWindow), 0u);
  const cv::Mat& shown = display.images[kQuadsWindow];
  EXPECT_EQ(shown.at<cv::Vec3b>(60, 150), cv::Vec3b(0, 255, 0)) << "green outline on the top edge";
  EXPECT_EQ(shown.at<cv::Vec3b>(110, 150), cv::Vec3b(200, 180, 160));
}

TEST(ProcessFrame, HoughModesShowTheEdgesAndDrawOnTheFrame) {
  for (int mode : {1, 2, 3}) {
    FakePanel panel;
    panel.mode = mode;
    panel.slider = 10;
    RecordingDisplay display;
    cv::Mat frame = FrameWithSquare();
    const cv::Mat original = frame.clone();
    const FrameDetections found = ProcessFrame(frame, panel, display);
    EXPECT_EQ(found.mode, mode);
    EXPECT_FALSE(mode == 2 ? found.segments.empty() : found.lines.empty()) << mode;
    EXPECT_FALSE(SameImage(frame, original)) << mode;
    EXPECT_TRUE(SameImage(display.images[kQuadsWindow], frame)) << mode;
    const cv::Mat& edges = display.images[kEdgesWindow];
    ASSERT_EQ(edges.type(), CV_8UC3);
    // The edge image is complete and uncoloured: the outline of the square, white on black.
    EXPECT_EQ(cv::countNonZero(edges(cv::Rect(150, 58, 1, 4)).reshape(1)), 3) << mode;
    EXPECT_EQ(cv::countNonZero(edges(cv::Rect(100, 80, 100, 60)).reshape(1)), 0) << mode;
  }
}

TEST(ProcessFrame, AFrameWithoutEdgesGivesABlackEdgeImageAndAnUnchangedFrame) {
  for (int mode : {1, 2, 3}) {
    FakePanel panel;
    panel.mode = mode;
    panel.slider = 1;
    RecordingDisplay display;
    cv::Mat frame(120, 160, CV_8UC3, cv::Scalar(10, 120, 230));
    const cv::Mat original = frame.clone();
    ProcessFrame(frame, panel, display);
    EXPECT_TRUE(SameImage(frame, original));
    EXPECT_EQ(cv::countNonZero(display.images[kEdgesWindow].reshape(1)), 0);
  }
}

TEST(ProcessFrame, ReadsTheModeAnewForEveryFrame) {
  FakePanel panel;
  RecordingDisplay display;
  cv::Mat frame = FrameWithSquare();
  panel.mode = 2;
  ProcessFrame(frame, panel, display);
  const cv::Mat edges_shown = display.images[kEdgesWindow].clone();
  panel.mode = 0;
  frame = FrameWithSquare();
  const FrameDetections found = ProcessFrame(frame, panel, display);
  EXPECT_EQ(found.mode, 0);
  EXPECT_FALSE(found.quads.empty());
  EXPECT_TRUE(found.segments.empty());
  EXPECT_EQ(display.show_count[kEdgesWindow], 1) << "the contours mode leaves the edge window";
  EXPECT_TRUE(SameImage(display.images[kEdgesWindow], edges_shown));
}

TEST(ProcessFrame, ShowsFramesUnderTwoPixelsUnmarkedInEveryMode) {
  for (cv::Size size : {cv::Size(1, 1), cv::Size(1, 480), cv::Size(640, 1)}) {
    for (int mode : {0, 1, 2, 3}) {
      FakePanel panel;
      panel.mode = mode;
      panel.slider = 1;
      RecordingDisplay display;
      cv::Mat frame(size, CV_8UC3, cv::Scalar(0, 0, 0));
      frame.col(0).setTo(cv::Scalar::all(255));
      const cv::Mat original = frame.clone();
      const FrameDetections found = ProcessFrame(frame, panel, display);
      EXPECT_TRUE(found.quads.empty() && found.lines.empty() && found.segments.empty());
      EXPECT_TRUE(SameImage(display.images[kQuadsWindow], original)) << size << " mode " << mode;
    }
  }
}

TEST(ProcessFrame, TakesFramesOfExtremeAspectInEveryMode) {
  // Past 32,767 pixels on a side OpenCV's probabilistic transform overflows, and some 20,000
  // pixels across its multi-scale transform fails an assertion.
  for (cv::Size size : {cv::Size(4, 40000), cv::Size(40000, 4), cv::Size(1, 100000),
                        cv::Size(100000, 1), cv::Size(2, 4096), cv::Size(4096, 2)}) {
    cv::Mat original(size, CV_8UC3);
    cv::randu(original, cv::Scalar::all(0), cv::Scalar::all(256));
    for (int mode : {0, 1, 2, 3}) {
      FakePanel panel;
      panel.mode = mode;
      panel.slider = 1;
      RecordingDisplay display;
      cv::Mat frame = original.clone();
      EXPECT_NO_THROW(ProcessFrame(frame, panel, display)) << size << " mode " << mode;
      EXPECT_EQ(display.images[kQuadsWindow].size(), size) << size << " mode " << mode;
    }
  }
}

TEST(ProcessFrame, FindsWhatTheLegacyCallsFindOnPhotographs) {
  for (const char* name :
       {"chambord_castle_640x480.jpg", "lincoln_memorial_640x343.jpg", "raccoon_640x480.jpg"}) {
    const cv::Mat photo = cv::imread(std::string(RECTANGULOS_MEDIA_DIR) + "/" + name);
    ASSERT_FALSE(photo.empty()) << name;
    FakePanel panel;
    RecordingDisplay display;
    cv::Mat frame = photo.clone();
    EXPECT_EQ(ProcessFrame(frame, panel, display).quads, legacy::FindQuadrilaterals(photo)) << name;
    const cv::Mat edges = legacy::DetectEdges(photo);
    for (int mode : {1, 2, 3}) {
      panel.mode = mode;
      frame = photo.clone();
      const FrameDetections found = ProcessFrame(frame, panel, display);
      if (mode == 2) {
        EXPECT_EQ(found.segments, legacy::FindSegments(edges, 40)) << name;
      } else {
        EXPECT_EQ(found.lines, legacy::FindLines(edges, mode, 40)) << name << " mode " << mode;
      }
    }
  }
}

}  // namespace
