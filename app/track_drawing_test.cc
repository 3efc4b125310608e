#include "app/track_drawing.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

using rectangulos::AnalysisMode;
using rectangulos::Track;
using rectangulos::TrackedFrame;
using rectangulos::TrackState;

namespace {

// The hue of a BGR colour, in degrees.
double Hue(const cv::Scalar& colour) {
  cv::Mat pixel(1, 1, CV_8UC3, colour);
  cv::Mat hsv;
  cv::cvtColor(pixel, hsv, cv::COLOR_BGR2HSV_FULL);
  return hsv.at<cv::Vec3b>(0, 0)[0] * 360.0 / 256;
}

double HueDistance(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, 360 - d);
}

// How many of the pixels on the straight path from a to b are (near) colour, and how many
// pixels the path has.
std::pair<int, int> ColouredAlong(const cv::Mat& image, cv::Point a, cv::Point b,
                                  const cv::Scalar& colour) {
  cv::LineIterator line(image, a, b);
  int coloured = 0;
  for (int i = 0; i < line.count; ++i, ++line) {
    const cv::Vec3b pixel = image.at<cv::Vec3b>(line.pos());
    if (cv::norm(cv::Scalar(pixel[0], pixel[1], pixel[2]) - colour) < 40) ++coloured;
  }
  return {coloured, line.count};
}

Track Rectangle(std::int64_t id, TrackState state) {
  Track track;
  track.id = id;
  track.state = state;
  track.corners = {cv::Point2f(40, 30), {200, 30}, {200, 150}, {40, 150}};
  return track;
}

TEST(TrackColour, IsTheSameForAnIdFarFromTheRawColoursAndDiffersFromTheNextIds) {
  const double raw_hues[] = {0, 120, 180};  // red lines, green rectangles, cyan segments
  for (std::int64_t id = 1; id <= 50; ++id) {
    const cv::Scalar colour = TrackColour(id);
    EXPECT_EQ(colour, TrackColour(id)) << id;
    EXPECT_NE(colour, TrackColour(id + 1)) << id;
    EXPECT_NE(colour, TrackColour(id + 2)) << id;
    const double highest = std::max({colour[0], colour[1], colour[2]});
    const double lowest = std::min({colour[0], colour[1], colour[2]});
    EXPECT_GE(highest, 200) << id << ": bright";
    EXPECT_GE((highest - lowest) / highest, 0.4) << id << ": a colour, not white or grey";
    for (const double raw : raw_hues) {
      EXPECT_GE(HueDistance(Hue(colour), raw), 30) << id << " against hue " << raw;
    }
  }
}

TEST(DrawTracks, DrawsARectangleInItsColourWithItsIdAndALostOneDashed) {
  for (const TrackState state : {TrackState::kStable, TrackState::kNew, TrackState::kLost}) {
    cv::Mat image(200, 260, CV_8UC3, cv::Scalar(30, 30, 30));
    TrackedFrame tracked;
    tracked.mode = AnalysisMode::kContours;
    tracked.tracks = {Rectangle(5, state)};
    DrawTracks(tracked, image);
    const cv::Scalar colour = TrackColour(5);
    const auto [on_top, top] = ColouredAlong(image, {50, 30}, {190, 30}, colour);
    const auto [on_left, left] = ColouredAlong(image, {40, 40}, {40, 140}, colour);
    if (state == TrackState::kLost) {
      // Dashes: about ten pixels drawn, seven left out, along every side.
      EXPECT_GT(on_top, top / 3) << "dashed top";
      EXPECT_LT(on_top, top * 4 / 5) << "dashed top";
      EXPECT_GT(on_left, left / 3) << "dashed left";
      EXPECT_LT(on_left, left * 4 / 5) << "dashed left";
    } else {
      EXPECT_EQ(on_top, top) << static_cast<int>(state);
      EXPECT_EQ(on_left, left) << static_cast<int>(state);
    }
    // Its id, written in its colour about the middle.
    cv::Mat near_middle;
    cv::inRange(image(cv::Rect(100, 70, 40, 40)), colour - cv::Scalar::all(40),
                colour + cv::Scalar::all(40), near_middle);
    EXPECT_GT(cv::countNonZero(near_middle), 20) << static_cast<int>(state);
  }
}

TEST(DrawTracks, WritesTheIdsOfTracksOfOnePlaceApart) {
  cv::Mat image(200, 260, CV_8UC3, cv::Scalar(30, 30, 30));
  TrackedFrame tracked;
  tracked.mode = AnalysisMode::kContours;
  tracked.tracks = {Rectangle(1, TrackState::kStable), Rectangle(2, TrackState::kLost),
                    Rectangle(3, TrackState::kNew)};
  DrawTracks(tracked, image);
  // Inside the outline, where only the ids are written.
  const cv::Rect inside(50, 40, 140, 100);
  std::vector<cv::Rect> written;
  for (std::int64_t id = 1; id <= 3; ++id) {
    cv::Mat in_colour;
    const cv::Scalar colour = TrackColour(id);
    cv::inRange(image(inside), colour - cv::Scalar::all(40), colour + cv::Scalar::all(40),
                in_colour);
    ASSERT_GT(cv::countNonZero(in_colour), 20) << id;
    written.push_back(cv::boundingRect(in_colour));
  }
  for (size_t a = 0; a < written.size(); ++a) {
    for (size_t b = a + 1; b < written.size(); ++b) {
      EXPECT_EQ((written[a] & written[b]).area(), 0) << written[a] << " and " << written[b];
    }
  }
}

TEST(DrawTracks, DrawsLinesAcrossTheImageAndSegmentsBetweenTheirEnds) {
  cv::Mat image(120, 160, CV_8UC3, cv::Scalar(30, 30, 30));
  Track line;
  line.id = 1;
  line.state = TrackState::kStable;
  line.line = {60, static_cast<float>(CV_PI / 2)};  // y = 60
  TrackedFrame lines;
  lines.mode = AnalysisMode::kStandardHough;
  lines.tracks = {line};
  DrawTracks(lines, image);
  const auto [on_line, across] = ColouredAlong(image, {0, 60}, {159, 60}, TrackColour(1));
  EXPECT_GT(on_line, across * 3 / 4) << "across the whole image, but for its label";

  cv::Mat other(120, 160, CV_8UC3, cv::Scalar(30, 30, 30));
  Track segment;
  segment.id = 2;
  segment.state = TrackState::kStable;
  segment.segment = {20, 20, 140, 20};
  TrackedFrame segments;
  segments.mode = AnalysisMode::kProbabilisticHough;
  segments.tracks = {segment};
  DrawTracks(segments, other);
  const auto [on_segment, along] = ColouredAlong(other, {20, 20}, {140, 20}, TrackColour(2));
  EXPECT_GT(on_segment, along * 3 / 4);
  EXPECT_EQ(ColouredAlong(other, {0, 100}, {159, 100}, TrackColour(2)).first, 0)
      << "nothing far from it";
}

TEST(DrawTracks, LeavesAnEmptyImageAndNoTracksAlone) {
  cv::Mat empty;
  TrackedFrame tracked;
  tracked.tracks = {Rectangle(1, TrackState::kStable)};
  DrawTracks(tracked, empty);
  EXPECT_TRUE(empty.empty());
  cv::Mat image(50, 50, CV_8UC3, cv::Scalar(1, 2, 3));
  const cv::Mat before = image.clone();
  DrawTracks(TrackedFrame(), image);
  EXPECT_EQ(cv::norm(image, before, cv::NORM_INF), 0);
}

}  // namespace
