#include "analysis/tracking/crop.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <string>

#include "rectangulos/tracking.h"

namespace analysis {
namespace {

const cv::Size kFrame(640, 480);
const cv::Point2d kCentre(320, 240);
constexpr double kFocal = 700;

// The image of a width x height rectangle turned by the given angles (degrees, about the
// camera's x then y axis) at the given distance, through a pinhole camera centred on kCentre:
// top-left, top-right, bottom-right, bottom-left.
Corners Seen(double width, double height, double about_x, double about_y, double distance) {
  const double ax = about_x * CV_PI / 180, ay = about_y * CV_PI / 180;
  const cv::Matx33d rx(1, 0, 0, 0, std::cos(ax), -std::sin(ax), 0, std::sin(ax), std::cos(ax));
  const cv::Matx33d ry(std::cos(ay), 0, std::sin(ay), 0, 1, 0, -std::sin(ay), 0, std::cos(ay));
  const cv::Vec3d local[] = {{-width / 2, -height / 2, 0},
                             {width / 2, -height / 2, 0},
                             {width / 2, height / 2, 0},
                             {-width / 2, height / 2, 0}};
  Corners corners;
  for (int i = 0; i < 4; ++i) {
    const cv::Vec3d p = ry * rx * local[i] + cv::Vec3d(15, -10, distance);
    corners[i] = kCentre + cv::Point2d(p[0] / p[2], p[1] / p[2]) * kFocal;
  }
  return corners;
}

TEST(RectangleAspect, EstimatesARectanglesProportionsFromItsPerspective) {
  struct Case {
    double width, height, about_x, about_y;
  };
  const Case cases[] = {{297, 210, 35, 0},   {210, 297, 0, 40},   {200, 200, 25, 25},
                        {320, 180, -30, 20}, {210, 297, 45, -15}, {297, 210, 10, 5}};
  for (const Case& c : cases) {
    const double aspect =
        RectangleAspect(Seen(c.width, c.height, c.about_x, c.about_y, 600), kCentre);
    // Turned about one axis, a pair of sides stays parallel and the focal length is taken as the
    // frame's diagonal, 800 here where the camera's is 700: a few per cent off, where reading
    // the sides as seen face on would be some 20 % off.
    EXPECT_NEAR(aspect / (c.width / c.height), 1, c.about_x * c.about_y == 0 ? 0.07 : 0.01)
        << c.width << " " << c.about_x << " " << c.about_y;
  }
}

TEST(RectangleAspect, TakesARectangleSeenFaceOnByItsSides) {
  const Corners face_on{{{100, 100}, {300, 100}, {300, 200}, {100, 200}}};
  EXPECT_DOUBLE_EQ(RectangleAspect(face_on, kCentre), 2);
  const Corners slanted{{{100, 100}, {300, 120}, {300, 220}, {100, 200}}};
  EXPECT_NEAR(RectangleAspect(slanted, kCentre), cv::norm(cv::Point(200, 20)) / 100, 1e-9);
}

// A page: a grid of dark squares on light paper, each square's shade its own.
cv::Mat Page(cv::Size size) {
  cv::Mat page(size, CV_8UC3, cv::Scalar(230, 235, 240));
  for (int y = 0; y + 20 <= size.height; y += 30) {
    for (int x = 0; x + 20 <= size.width; x += 30) {
      cv::rectangle(page, cv::Rect(x + 5, y + 5, 20, 20),
                    cv::Scalar::all(20 + (x * 7 + y * 3) % 150), cv::FILLED);
    }
  }
  return page;
}

// The page laid into a dark frame with its corners at corners.
cv::Mat FrameWith(const cv::Mat& page, const Corners& corners) {
  const float w = static_cast<float>(page.cols), h = static_cast<float>(page.rows);
  const std::vector<cv::Point2f> from{
      {-0.5f, -0.5f}, {w - 0.5f, -0.5f}, {w - 0.5f, h - 0.5f}, {-0.5f, h - 0.5f}};
  std::vector<cv::Point2f> to;
  for (const cv::Point2d& c : corners) to.emplace_back(c);
  cv::Mat frame(kFrame, CV_8UC3, cv::Scalar(30, 30, 30));
  cv::warpPerspective(page, frame, cv::getPerspectiveTransform(from, to), kFrame, cv::INTER_LINEAR,
                      cv::BORDER_TRANSPARENT);
  return frame;
}

std::array<cv::Point2f, 4> Floats(const Corners& c) {
  return {cv::Point2f(c[0]), cv::Point2f(c[1]), cv::Point2f(c[2]), cv::Point2f(c[3])};
}

double MeanDifference(const cv::Mat& a, const cv::Mat& b) {
  cv::Mat resized, difference;
  cv::resize(a, resized, b.size(), 0, 0, cv::INTER_AREA);
  cv::absdiff(resized, b, difference);
  return cv::mean(difference)[0];
}

TEST(Crop, StraightensAPageSeenInPerspectiveToItsOwnProportions) {
  const cv::Mat page = Page(cv::Size(270, 390));
  const Corners corners = Seen(270, 390, 30, -20, 900);
  const cv::Mat crop = rectangulos::Crop(FrameWith(page, corners), Floats(corners));
  EXPECT_NEAR(static_cast<double>(crop.cols) / crop.rows, 270.0 / 390, 0.02);
  EXPECT_LT(MeanDifference(crop, page), 12);
  // The same from the corners the other way round, from the same first corner.
  const std::array<cv::Point2f, 4> other_way = {Floats(corners)[0], Floats(corners)[3],
                                                Floats(corners)[2], Floats(corners)[1]};
  const cv::Mat again = rectangulos::Crop(FrameWith(page, corners), other_way);
  EXPECT_EQ(cv::norm(again, crop, cv::NORM_INF), 0);
  // From the next corner on, the page turned a quarter.
  const std::array<cv::Point2f, 4> next = {Floats(corners)[1], Floats(corners)[2],
                                           Floats(corners)[3], Floats(corners)[0]};
  cv::Mat turned;
  cv::rotate(page, turned, cv::ROTATE_90_COUNTERCLOCKWISE);
  EXPECT_LT(MeanDifference(rectangulos::Crop(FrameWith(page, corners), next), turned), 12);
}

TEST(Crop, IsNoLargerThanAskedNorTwiceTheFrame) {
  const cv::Mat frame(kFrame, CV_8UC3, cv::Scalar(90, 90, 90));
  const Corners page = Seen(270, 390, 20, 10, 700);
  const cv::Mat small = rectangulos::Crop(frame, Floats(page), 64);
  EXPECT_EQ(std::max(small.cols, small.rows), 64);
  EXPECT_NEAR(static_cast<double>(small.cols) / small.rows, 270.0 / 390, 0.03);
  // A quadrilateral far larger than the frame, mostly outside it.
  const Corners huge{{{-5000, -5000}, {5000, -5000}, {5000, 5000}, {-5000, 5000}}};
  const cv::Mat big = rectangulos::Crop(frame, Floats(huge), 8192);
  EXPECT_EQ(big.cols, 2 * kFrame.width);
  EXPECT_EQ(big.rows, 2 * kFrame.width);
  EXPECT_EQ(big.type(), CV_8UC3);
  // Corners far beyond the frame, cut to a few pixels: the frame under them is shrunk first, to
  // no fewer than one pixel; and corners beyond what an int holds.
  for (const double far : {1e7, 3e9}) {
    const Corners beyond{{{-far, -far}, {far, -far}, {far, far}, {-far, far}}};
    EXPECT_EQ(rectangulos::Crop(frame, Floats(beyond), 16).size(), cv::Size(16, 16)) << far;
  }
}

TEST(Crop, RefusesWhatCannotBeCropped) {
  const cv::Mat frame(kFrame, CV_8UC3, cv::Scalar(90, 90, 90));
  const std::array<cv::Point2f, 4> square = {cv::Point2f(10, 10), cv::Point2f(60, 10),
                                             cv::Point2f(60, 60), cv::Point2f(10, 60)};
  const std::array<cv::Point2f, 4> flat = {cv::Point2f(10, 10), cv::Point2f(60, 10),
                                           cv::Point2f(90, 10), cv::Point2f(30, 10)};
  std::array<cv::Point2f, 4> not_finite = square;
  not_finite[2].x = std::numeric_limits<float>::infinity();
  struct Case {
    cv::Mat frame;
    std::array<cv::Point2f, 4> corners;
    int longest_side;
    const char* message;
  };
  const Case cases[] = {{cv::Mat(), square, 100, "no estar vacío"},
                        {cv::Mat(kFrame, CV_32FC3), square, 100, "8 bits"},
                        {frame, not_finite, 100, "números finitos"},
                        {frame, flat, 100, "ninguna superficie"},
                        {frame, square, 0, "1 píxel o más"}};
  for (const Case& c : cases) {
    try {
      rectangulos::Crop(c.frame, c.corners, c.longest_side);
      ADD_FAILURE() << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace analysis
