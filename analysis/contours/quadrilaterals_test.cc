#include "analysis/contours/quadrilaterals.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "testing/legacy_analysis.h"

using rectangulos::QuadList;

namespace analysis {
namespace {

using Polygon = std::vector<cv::Point>;

cv::Mat BlackFrame(int width, int height) {
  return cv::Mat(height, width, CV_8UC3, cv::Scalar::all(0));
}

cv::Mat FrameWithPolygon(int width, int height, const Polygon& polygon,
                         cv::Scalar colour = cv::Scalar::all(255),
                         cv::Scalar background = cv::Scalar::all(0)) {
  cv::Mat frame(height, width, CV_8UC3, background);
  cv::fillPoly(frame, std::vector<Polygon>{polygon}, colour);
  return frame;
}

Polygon Rectangle(int x, int y, int width, int height) {
  return {{x, y}, {x + width - 1, y}, {x + width - 1, y + height - 1}, {x, y + height - 1}};
}

QuadList Find(const cv::Mat& frame) { return FindQuadrilaterals(frame); }

// Every reported quadrilateral has its corners within `tolerance` pixels of the expected ones.
void ExpectAllNear(const QuadList& quads, const Polygon& expected, int tolerance) {
  for (const cv::Point& p : quads) {
    double nearest = 1e9;
    for (const cv::Point& corner : expected) nearest = std::min(nearest, cv::norm(p - corner));
    EXPECT_LE(nearest, tolerance) << p;
  }
}

TEST(CornerCosine, GivesTheCosineOfTheAngleAtTheMiddlePoint) {
  struct Case {
    cv::Point p1, p2, p0;
    double cosine;
  } cases[] = {
      {{10, 0}, {0, 10}, {0, 0}, 0.0},             // right angle
      {{10, 0}, {-7, 0}, {0, 0}, -1.0},            // straight on
      {{10, 0}, {3, 0}, {0, 0}, 1.0},              // folded back
      {{12, 5}, {7, 10}, {2, 5}, std::sqrt(0.5)},  // 45 degrees, away from the origin
      {{4, 4}, {9, 1}, {4, 4}, 0.0},               // degenerate: p1 on the vertex
      {{4, 4}, {4, 4}, {4, 4}, 0.0},               // all three points coincide
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CornerCosine(c.p1, c.p2, c.p0), c.cosine, 1e-9) << c.p1 << c.p2 << c.p0;
  }
}

TEST(QualifiesAsQuadrilateral, KeepsOnlyLargeConvexNearlyRightAngledQuadrilaterals) {
  // A kite whose first vertex is a 45-degree corner and whose other three are 105 degrees.
  const Polygon sharp_first = {{67, 388}, {160, 40}, {360, 40}, {401, 195}};
  const Polygon sharp_last = {{160, 40}, {360, 40}, {401, 195}, {67, 388}};
  struct Case {
    const char* name;
    Polygon polygon;
    bool qualifies;
  } cases[] = {
      {"square", {{0, 0}, {40, 0}, {40, 40}, {0, 40}}, true},
      {"area exactly 1000", {{0, 0}, {40, 0}, {40, 25}, {0, 25}}, false},
      {"area 1001", {{0, 0}, {7, 0}, {7, 143}, {0, 143}}, true},
      {"area 1001, clockwise", {{0, 0}, {0, 143}, {7, 143}, {7, 0}}, true},
      {"triangle", {{0, 0}, {100, 0}, {0, 100}}, false},
      {"pentagon with right angles", {{0, 0}, {100, 0}, {100, 100}, {50, 101}, {0, 100}}, false},
      {"concave", {{0, 0}, {100, 0}, {30, 30}, {0, 100}}, false},
      {"rhombus with 60-degree corners", {{0, 0}, {100, 0}, {150, 87}, {50, 87}}, false},
      {"only the first corner is sharp", sharp_first, true},
      {"the sharp corner is the fourth", sharp_last, false},
  };
  for (const Case& c : cases) EXPECT_EQ(QualifiesAsQuadrilateral(c.polygon), c.qualifies) << c.name;
}

TEST(FindQuadrilaterals, ReportsOnlyRectanglesLargeEnough) {
  struct Case {
    const char* name;
    Polygon shape;
    bool found;
  } cases[] = {
      {"rectangle", Rectangle(60, 50, 120, 80), true},
      {"tilted square", {{160, 30}, {230, 100}, {160, 170}, {90, 100}}, true},
      {"square of 25 x 25", Rectangle(100, 100, 25, 25), false},
      {"triangle", {{40, 200}, {200, 200}, {120, 40}}, false},
      {"regular pentagon", {{160, 40}, {236, 95}, {207, 185}, {113, 185}, {84, 95}}, false},
  };
  for (const Case& c : cases) {
    const QuadList quads = Find(FrameWithPolygon(320, 240, c.shape));
    EXPECT_EQ(quads.size() % 4, 0u) << c.name;
    EXPECT_EQ(!quads.empty(), c.found) << c.name;
    if (c.found) ExpectAllNear(quads, c.shape, 4);
  }
}

TEST(FindQuadrilaterals, SeesABrightFlatFrameAsOneRectangleOnePixelInside) {
  EXPECT_TRUE(Find(BlackFrame(320, 240)).empty());
  // Every level a channel passes turns the whole image white, and the cleared one-pixel frame
  // leaves a rectangle just inside the image.
  const cv::Mat flat(240, 320, CV_8UC3, cv::Scalar(90, 160, 220));
  const QuadList quads = Find(flat);
  EXPECT_FALSE(quads.empty());
  ExpectAllNear(quads, Rectangle(1, 1, 318, 238), 0);
  EXPECT_EQ(quads, legacy::FindQuadrilaterals(flat));
}

TEST(FindQuadrilaterals, ReportsAGreySquareOnceForEachChannelAtLeast) {
  const cv::Mat frame = FrameWithPolygon(320, 240, Rectangle(100, 60, 100, 100),
                                         cv::Scalar::all(170), cv::Scalar::all(60));
  const QuadList quads = Find(frame);
  const size_t count = quads.size() / 4;
  EXPECT_GE(count, 3u);
  EXPECT_EQ(count % 3, 0u) << "identical channels give identical finds";
  // The blue channel's finds come first and repeat, in order, for green and red.
  const size_t per_channel = quads.size() / 3;
  for (size_t i = 0; i < per_channel; ++i) {
    EXPECT_EQ(quads[i], quads[i + per_channel]);
    EXPECT_EQ(quads[i], quads[i + 2 * per_channel]);
  }
}

TEST(FindQuadrilaterals, IgnoresTheLastColumnAndRowOfAnOddFrame) {
  // A rectangle that only the last column and row would close.
  cv::Mat odd = BlackFrame(321, 241);
  cv::rectangle(odd, cv::Rect(200, 150, 121, 91), cv::Scalar::all(255), cv::FILLED);
  cv::Mat even = odd(cv::Rect(0, 0, 320, 240)).clone();
  EXPECT_EQ(Find(odd), Find(even));
  EXPECT_EQ(Find(odd), legacy::FindQuadrilaterals(odd));
}

TEST(FindQuadrilaterals, FindsTheLegacyQuadrilateralOfAShapeTouchingTheImageEdge) {
  const cv::Mat frame = FrameWithPolygon(320, 240, Rectangle(0, 0, 200, 120));
  EXPECT_FALSE(Find(frame).empty());
  EXPECT_EQ(Find(frame), legacy::FindQuadrilaterals(frame));
}

TEST(FindQuadrilaterals, FindsNothingInFramesUnderTwoPixelsWideOrHigh) {
  for (cv::Size size : {cv::Size(1, 1), cv::Size(1, 480), cv::Size(640, 1), cv::Size(0, 0)}) {
    cv::Mat frame(size, CV_8UC3, cv::Scalar::all(255));
    EXPECT_TRUE(Find(frame).empty()) << size;
  }
  EXPECT_EQ(Find(BlackFrame(2, 2)), legacy::FindQuadrilaterals(BlackFrame(2, 2)));
}

TEST(FindQuadrilaterals, KeepsNothingFromAnEarlierFrame) {
  FindQuadrilaterals(FrameWithPolygon(320, 240, Rectangle(60, 50, 120, 80)));
  EXPECT_TRUE(FindQuadrilaterals(BlackFrame(320, 240)).empty());
}

}  // namespace
}  // namespace analysis
