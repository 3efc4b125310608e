#include "analysis/standard_hough.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <vector>

#include "analysis/edge_stage.h"

namespace {

const std::string kMedia = RECTANGULOS_MEDIA_DIR;

// An edge image and what it is, for the failure messages.
struct Edges {
  std::string what;
  cv::Mat edges;
};

// The edges of every twelfth frame of the sample clip and of the photographs, at the clip's
// size and at 1280 x 720.
std::vector<Edges> RealEdges() {
  std::vector<Edges> all;
  cv::VideoCapture clip(kMedia + "/brandenburg_gate_zoomout_640x480.avi");
  cv::Mat frame;
  for (int i = 0; clip.read(frame); ++i) {
    if (i % 12 == 0) all.push_back({"clip frame " + std::to_string(i), DetectEdges(frame)});
  }
  for (const char* name :
       {"chambord_castle_640x480.jpg", "lincoln_memorial_640x343.jpg", "raccoon_640x480.jpg"}) {
    const cv::Mat photo = cv::imread(kMedia + "/" + name);
    cv::Mat large;
    cv::resize(photo, large, cv::Size(1280, 720));
    all.push_back({name, DetectEdges(photo)});
    all.push_back({std::string(name) + " 1280x720", DetectEdges(large)});
  }
  return all;
}

// Edge images of extreme shapes and densities: strips one or two pixels across, random edges
// on one pixel in two.
std::vector<Edges> OddEdges() {
  std::vector<Edges> all;
  cv::RNG rng(11);
  for (cv::Size size : {cv::Size(1, 300), cv::Size(300, 1), cv::Size(2, 4096), cv::Size(4096, 2),
                        cv::Size(1, 1), cv::Size(320, 240)}) {
    cv::Mat edges(size, CV_8UC1);
    rng.fill(edges, cv::RNG::UNIFORM, 0, 2);
    edges *= 255;
    all.push_back(
        {"random " + std::to_string(size.width) + "x" + std::to_string(size.height), edges});
  }
  all.push_back({"empty", cv::Mat(50, 70, CV_8UC1, cv::Scalar(0))});
  return all;
}

// The program's steps (1 pixel, 1 degree) and the multi-scale transform's (4 pixels,
// 2 degrees), at the thresholds of sliders 1, 10, 40 and 100.
void ExpectSameAsOpenCV(const std::vector<Edges>& all, std::initializer_list<int> thresholds) {
  for (const Edges& e : all) {
    for (auto [rho, theta] : {std::pair{1.0f, static_cast<float>(CV_PI / 180)},
                              std::pair{4.0f, static_cast<float>(CV_PI / 90)}}) {
      for (int threshold : thresholds) {
        std::vector<cv::Vec2f> expected;
        cv::HoughLines(e.edges, expected, rho, theta, threshold, 0, 0);
        EXPECT_EQ(StandardHoughLines(e.edges, rho, theta, threshold), expected)
            << e.what << " rho " << rho << " threshold " << threshold;
      }
    }
  }
}

TEST(StandardHoughLines, FindsOpenCVsLinesInRealEdges) {
  ExpectSameAsOpenCV(RealEdges(), {3, 30, 120, 300});
}

TEST(StandardHoughLines, FindsOpenCVsLinesInStripsAndDenseNoise) {
  ExpectSameAsOpenCV(OddEdges(), {1, 3, 30, 120});
}

}  // namespace
