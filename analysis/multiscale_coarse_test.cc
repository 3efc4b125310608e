#include "analysis/multiscale_coarse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "analysis/edge_stage.h"
#include "analysis/multiscale_coarse_lanes.h"

namespace {

// HoughLinesSDiv's first stage written plainly, one pixel and one library cosf at a time.
std::vector<uchar> PlainCoarseAccumulator(const cv::Mat& img, const Steps& s) {
  std::vector<uchar> caccum(static_cast<size_t>(s.rn) * s.tn, 0);
  const int cells = static_cast<int>(caccum.size());
  for (int row = 0; row < img.rows; row++) {
    for (int col = 0; col < img.cols; col++) {
      if (img.at<uchar>(row, col) == 0) continue;
      const float yc = static_cast<float>(row) + 0.5f, xc = static_cast<float>(col) + 0.5f;
      const float t = PolarAngle(xc, yc), r = PolarDistance(xc, yc), r0 = r * s.irho;
      const int ti0 = cvFloor((t + CV_PI * 0.5) * s.itheta);
      if (ti0 < cells) caccum[ti0]++;
      float theta_it = s.rho / r;
      theta_it = theta_it < s.theta ? theta_it : s.theta;
      const float scale_factor = theta_it * s.itheta;
      const int halftn = cvFloor(CV_PI / theta_it);
      int iprev = -1;
      float phi = theta_it - static_cast<float>(CV_PI * 0.5), phi1 = (theta_it + t) * s.itheta;
      for (int ti1 = 1; ti1 < halftn; ti1++, phi += theta_it, phi1 += scale_factor) {
        const float rv = r0 * std::cos(phi);
        const int i = static_cast<int>(rv) * s.tn + cvFloor(phi1);
        if (i < 0 || i >= cells) continue;
        caccum[i] = static_cast<uchar>(caccum[i] + ((i ^ iprev) != 0));
        iprev = i;
      }
    }
  }
  return caccum;
}

// Both ways of voting: four lanes, and eight where this processor has AVX2.
void ExpectSameAsPlain(const cv::Mat& edges, const std::string& what, float rho = 4) {
  const Steps s = MakeSteps(edges.size(), rho, static_cast<float>(CV_PI / 90), 2, 2);
  const std::vector<uchar> plain = PlainCoarseAccumulator(edges, s);
  for (CoarseLanes lanes : {CoarseLanes::kFour, CoarseLanes::kEight}) {
    const std::string where = what + (lanes == CoarseLanes::kFour ? " in 4 lanes" : " in 8 lanes");
    std::vector<cv::Point> points;
    const std::vector<uchar> caccum = CoarseAccumulator(edges, s, points, lanes);
    EXPECT_EQ(points.size(), static_cast<size_t>(cv::countNonZero(edges))) << where;
    ASSERT_EQ(caccum.size(), plain.size()) << where;
    size_t differing = 0;
    for (size_t c = 0; c < plain.size(); c++) differing += caccum[c] != plain[c];
    EXPECT_EQ(differing, 0u) << where;
  }
}

// The vote for vote comparison sees a single vote the polynomial would move to a neighbouring
// row, which the lines found rarely show.
TEST(CoarseAccumulator, CountsTheVotesOfThePlainLoopCellForCell) {
  const std::string media = RECTANGULOS_MEDIA_DIR;
  for (const char* name :
       {"chambord_castle_640x480.jpg", "lincoln_memorial_640x343.jpg", "raccoon_640x480.jpg"}) {
    const cv::Mat photo = cv::imread(media + "/" + name);
    cv::Mat large;
    cv::resize(photo, large, cv::Size(1280, 720));
    ExpectSameAsPlain(DetectEdges(photo), name);
    ExpectSameAsPlain(DetectEdges(large), std::string(name) + " 1280x720");
  }
}

TEST(CoarseAccumulator, CountsTheVotesOfThePlainLoopInStripsAndNoise) {
  cv::RNG rng(4);
  // Past the diagonal's last whole step and far out where the angle sums drift, the plain loop
  // skips the votes OpenCV's assertions reject.
  for (cv::Size size : {cv::Size(1, 300), cv::Size(300, 1), cv::Size(2, 4096), cv::Size(4096, 2),
                        cv::Size(320, 240), cv::Size(3, 3), cv::Size(40, 24000)}) {
    cv::Mat edges(size, CV_8UC1, cv::Scalar(0));
    // Random edges on one pixel in two, in the tall image only on rows from 22,000 on.
    cv::Mat noisy = edges.rows > 4096 ? edges.rowRange(22000, 22030) : edges;
    rng.fill(noisy, cv::RNG::UNIFORM, 0, 2);
    noisy *= 255;
    ExpectSameAsPlain(edges, std::to_string(size.width) + "x" + std::to_string(size.height));
  }
}

// More rows than 16 bits count: a strip 40,000 pixels tall at a distance step of one pixel,
// edges in its first rows.
TEST(CoarseAccumulator, CountsTheVotesOfThePlainLoopWithRowsPast16Bits) {
  cv::Mat edges(40000, 2, CV_8UC1, cv::Scalar(0));
  edges.rowRange(0, 60).setTo(255);
  ExpectSameAsPlain(edges, "2x40000 at rho 1", 1);
}

// The rows hold only while the polynomial keeps to its bound on the library's cosine: floats
// across its whole range, a stride apart, and each the same on both sides of zero.
TEST(CoarseCosine, KeepsWithinItsBoundOfTheLibrarysCosine) {
  using coarse_lanes::Floats;
  const float range = coarse_lanes::kPolynomialRange;
  uint32_t last;
  std::memcpy(&last, &range, sizeof last);
  constexpr uint32_t kStride = 97;
  float worst = 0, worst_at = 0;
  int asymmetric = 0;
  for (uint32_t bits = 0; bits <= last; bits += 4 * kStride) {
    Floats<4> x;
    for (int l = 0; l < 4; l++) {
      const uint32_t b = std::min(bits + l * kStride, last);
      std::memcpy(&x[l], &b, sizeof b);
    }
    const Floats<4> cosine = coarse_lanes::Cosine<4>(x), mirrored = coarse_lanes::Cosine<4>(-x);
    for (int l = 0; l < 4; l++) {
      const float error = std::fabs(cosine[l] - cosf(x[l]));
      if (error > worst) worst = error, worst_at = x[l];
      asymmetric += cosine[l] != mirrored[l];
    }
  }
  EXPECT_LE(worst, coarse_lanes::kCosineError) << "at " << worst_at;
  EXPECT_EQ(asymmetric, 0);
}

}  // namespace
