#include <gtest/gtest.h>

#include "rectangulos/analysis.h"

using rectangulos::Analyse;
using rectangulos::AnalysisMode;
using rectangulos::DistinctQuadrilaterals;
using rectangulos::QuadList;

namespace {

// A 60 x 40 rectangle with its top-left corner at (x, y), corners clockwise from there.
QuadList Rectangle(int x, int y) { return {{x, y}, {x + 60, y}, {x + 60, y + 40}, {x, y + 40}}; }

QuadList Joined(const std::vector<QuadList>& quads) {
  QuadList joined;
  for (const QuadList& quad : quads) joined.insert(joined.end(), quad.begin(), quad.end());
  return joined;
}

TEST(DistinctQuadrilaterals, KeepsTheFirstOfQuadsWhoseCornersAllLieWithinTheToleranceOfEachOther) {
  const QuadList base = Rectangle(50, 50);
  const QuadList shifted = Rectangle(58, 51);
  const QuadList one_corner_beyond = {{50, 50}, {110, 50}, {110, 90}, {50, 99}};
  const QuadList fourth_near_a_shared = {base[0], base[1], base[2], base[2] + cv::Point(-5, 0)};
  const struct Case {
    const char* name;
    std::vector<QuadList> quads;
    std::vector<QuadList> kept;
  } cases[] = {
      {"none", {}, {}},
      {"the same corners twice", {base, base}, {base}},
      {"shifted by the tolerance", {base, Rectangle(58, 50)}, {base}},
      {"shifted just beyond it", {base, shifted}, {base, shifted}},
      {"each corner a different way, none beyond it",
       {base, {{45, 45}, {115, 55}, {108, 86}, {56, 94}}},
       {base}},
      {"one corner beyond it", {base, one_corner_beyond}, {base, one_corner_beyond}},
      {"the same corners from another vertex, the other way round",
       {{base[2], base[1], base[0], base[3]}, base},
       {{base[2], base[1], base[0], base[3]}}},
      {"three corners shared, the fourth near a shared one",
       {base, fourth_near_a_shared},
       {base, fourth_near_a_shared}},
      {"far apart",
       {base, Rectangle(200, 50), Rectangle(50, 200)},
       {base, Rectangle(200, 50), Rectangle(50, 200)}},
      // A quad near one that was not kept itself is compared with those that were.
      {"a chain of small shifts",
       {base, Rectangle(56, 50), Rectangle(62, 50)},
       {base, Rectangle(62, 50)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DistinctQuadrilaterals(Joined(c.quads)), Joined(c.kept)) << c.name;
  }
}

TEST(DistinctQuadrilaterals, LeavesOutTheVerticesOfAnIncompleteQuadAtTheEnd) {
  QuadList quads = Rectangle(0, 0);
  quads.push_back({200, 200});
  EXPECT_EQ(DistinctQuadrilaterals(quads), Rectangle(0, 0));
}

// The contours mode finds the rectangle's outline many times, and the frame's border.
TEST(DistinctQuadrilaterals, MakesOneQuadOfTheManyFoundForOneDrawnRectangle) {
  cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(200, 200, 200));
  frame(cv::Rect(60, 50, 140, 100)).setTo(cv::Scalar(30, 30, 30));
  const QuadList found = Analyse(frame, {AnalysisMode::kContours, 40, false}).quads;
  ASSERT_GT(found.size(), 2 * 4u);
  const QuadList distinct = DistinctQuadrilaterals(found);
  ASSERT_EQ(distinct.size(), 2 * 4u);
  const QuadList rectangle = {{60, 50}, {199, 50}, {199, 149}, {60, 149}};
  const QuadList border = {{1, 1}, {318, 1}, {318, 238}, {1, 238}};
  const int rectangles =
      static_cast<int>(DistinctQuadrilaterals(Joined({rectangle, distinct})).size() / 4);
  const int borders =
      static_cast<int>(DistinctQuadrilaterals(Joined({border, distinct})).size() / 4);
  EXPECT_EQ(rectangles, 2);
  EXPECT_EQ(borders, 2);
}

}  // namespace
