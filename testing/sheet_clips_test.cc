#include "testing/sheet_clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Two sheets, one still then moving and hidden for a while, one entering from the left.
SheetScene Scene(std::uint64_t seed) {
  SheetScene scene;
  scene.name = "prueba";
  scene.background = "chambord_castle_640x480.jpg";
  scene.size = cv::Size(320, 240);
  scene.frames = 20;
  scene.seed = seed;
  SheetPath still, entering;
  still.size = {80, 110};
  still.keys = {{0, {200, 120}, 10}, {10, {200, 120}, 10}, {19, {230, 110}, 0}};
  still.hidden = {{4, 7}};
  entering.size = {60, 40};
  entering.keys = {{2, {-40, 60}, 0}, {19, {100, 70}, 5}};
  scene.sheets = {still, entering};
  return scene;
}

// How much a pixel differs between two frames, over its channels.
double Difference(const cv::Mat& a, const cv::Mat& b, cv::Point2d p) {
  const cv::Point at(cvRound(p.x), cvRound(p.y));
  return cv::norm(cv::Vec3d(a.at<cv::Vec3b>(at)) - cv::Vec3d(b.at<cv::Vec3b>(at)));
}

TEST(SheetClip, MakesTheSameFramesFromTheSameSeed) {
  const SheetClip clip(Scene(3)), again(Scene(3)), other(Scene(4));
  for (int i : {0, 5, 19}) {
    EXPECT_EQ(cv::norm(clip.Frame(i).image, again.Frame(i).image, cv::NORM_INF), 0) << i;
    EXPECT_GT(cv::norm(clip.Frame(i).image, other.Frame(i).image, cv::NORM_L1), 0) << i;
  }
}

TEST(SheetClip, SaysWhereEachSheetTrulyIs) {
  const SheetClip clip(Scene(3));
  // The same scene without its first sheet: the same noise and shake, so that the two differ
  // just where that sheet is (and its shadow falls, below and right of it).
  SheetScene without = Scene(3);
  without.sheets.erase(without.sheets.begin());
  const SheetClip bare(without);
  for (int i = 0; i < 20; ++i) {
    const SheetFrame frame = clip.Frame(i);
    ASSERT_EQ(frame.sheets.size(), i < 2 ? 1u : 2u) << i;
    for (const TrueSheet& sheet : frame.sheets) {
      const auto& c = sheet.corners;
      // Clockwise on the screen from the corner of smallest x + y.
      double twice_area = 0;
      for (int k = 0; k < 4; ++k) {
        twice_area += c[k].cross(c[(k + 1) % 4]);
        EXPECT_LE(c[0].x + c[0].y, c[k].x + c[k].y);
      }
      EXPECT_GT(twice_area, 0);
      const bool inside = std::all_of(c.begin(), c.end(), [](const cv::Point2d& p) {
        return p.x >= 0 && p.y >= 0 && p.x <= 319 && p.y <= 239;
      });
      EXPECT_EQ(sheet.inside, inside);
    }
    const TrueSheet& first = frame.sheets[0];
    ASSERT_EQ(first.id, 1);
    EXPECT_EQ(first.hidden, i >= 4 && i < 7) << i;
    EXPECT_EQ(first.still, i >= 1 && i <= 10) << i;
    if (first.hidden) continue;
    // Just inside each side's middle the sheet is there; just beyond its top and left sides,
    // which cast no shadow, it is not.
    const cv::Mat bare_image = bare.Frame(i).image;
    for (int k = 0; k < 4; ++k) {
      const cv::Point2d a = first.corners[k], b = first.corners[(k + 1) % 4];
      const cv::Point2d middle = (a + b) * 0.5, along = (b - a) * (1 / cv::norm(b - a));
      const cv::Point2d inwards(-along.y, along.x);
      EXPECT_GT(Difference(frame.image, bare_image, middle + inwards * 2), 12) << i << " " << k;
      if (k == 0 || k == 3) {
        EXPECT_LT(Difference(frame.image, bare_image, middle - inwards * 4), 3) << i << " " << k;
      }
    }
  }
}

TEST(SheetClip, WritesItsTruthAsJson) {
  const SheetClip clip(Scene(3));
  const std::string json = TruthJson(clip);
  EXPECT_EQ(json.rfind("{\"scene\":\"prueba\",\"seed\":3,\"width\":320,\"height\":240,", 0), 0u);
  size_t frames = 0;
  for (size_t at = json.find("{\"frame\":"); at != std::string::npos;
       at = json.find("{\"frame\":", at + 1)) {
    ++frames;
  }
  EXPECT_EQ(frames, 20u);
  EXPECT_NE(json.find("{\"frame\":5,\"sheets\":[{\"id\":1,\"corners\":[["), std::string::npos);
  EXPECT_NE(json.find("\"hidden\":true"), std::string::npos);
  EXPECT_EQ(json.find(','), json.find(",\"seed\"")) << "numbers never written with a comma";
}

}  // namespace
