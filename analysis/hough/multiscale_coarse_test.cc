#include "analysis/hough/multiscale_coarse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "analysis/edges/edge_stage.h"
#include "analysis/kernels/multiscale_coarse_lanes.h"

namespace analysis {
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

// Every way of voting: four lanes, eight where this processor has AVX2, sixteen where it has
// AVX-512.
void ExpectSameAsPlain(const cv::Mat& edges, const std::string& what, float rho = 4) {
  const Steps s = MakeSteps(edges.size(), rho, static_cast<float>(CV_PI / 90), 2, 2);
  const std::vector<uchar> plain = PlainCoarseAccumulator(edges, s);
  for (const CoarseLanes lanes : {CoarseLanes::kFour, CoarseLanes::kEight, CoarseLanes::kSixteen}) {
    const std::string where = what + " in " + std::to_string(static_cast<int>(lanes)) + " lanes";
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
    ExpectSameAsPlain(DetectEdges(photo), name);
    // Up to full HD, where distances, and so the rows' margins, are largest in the clips.
    for (cv::Size size : {cv::Size(1280, 720), cv::Size(1920, 1080)}) {
      cv::Mat large;
      cv::resize(photo, large, size);
      ExpectSameAsPlain(DetectEdges(large), std::string(name) + " " + std::to_string(size.width) +
                                                "x" + std::to_string(size.height));
    }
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

// A pixel's sinusoid as the coarse stage sets it up.
Sinusoid SinusoidAt(cv::Point p, const Steps& s) {
  const float yc = static_cast<float>(p.y) + 0.5f, xc = static_cast<float>(p.x) + 0.5f;
  const float t = PolarAngle(xc, yc), r = PolarDistance(xc, yc);
  Sinusoid v;
  v.r0 = r * s.irho;
  v.ti0 = cvFloor((t + CV_PI * 0.5) * s.itheta);
  v.theta_it = std::min(s.rho / r, s.theta);
  v.scale_factor = v.theta_it * s.itheta;
  v.halftn = cvFloor(CV_PI / v.theta_it);
  v.phi = v.theta_it - static_cast<float>(CV_PI * 0.5);
  v.phi1 = (v.theta_it + t) * s.itheta;
  return v;
}

// What the unchecked steps rely on: wherever StaysInside lets a sinusoid through, its float
// angle sums keep within the polynomial's range and its columns within the accumulator at every
// step; for every pixel of small images, and pixels a stride apart in large ones and strips
// (far out, where the sums drift).
TEST(CoarseLanes, StaysInsideOnlyWhereEveryStepKeepsToTheRangeAndTheColumns) {
  const float range = coarse_lanes::kPolynomialRange;
  struct Case {
    cv::Size size;
    int stride;
  };
  for (const Case c : {Case{{320, 240}, 1}, Case{{4096, 2}, 1}, Case{{2, 4096}, 1},
                       Case{{1280, 720}, 7}, Case{{40, 24000}, 13}}) {
    for (const float rho : {1.0f, 4.0f}) {
      const Steps s = MakeSteps(c.size, rho, static_cast<float>(CV_PI / 90), 2, 2);
      int through = 0, outside = 0;
      for (int y = 0; y < c.size.height; y += c.stride) {
        for (int x = 0; x < c.size.width; x += c.stride) {
          const Sinusoid v = SinusoidAt(cv::Point(x, y), s);
          if (!coarse_lanes::StaysInside<4>(&v, 1, v.halftn, s)) continue;
          through++;
          float phi = v.phi, phi1 = v.phi1;
          for (int ti1 = 1; ti1 < v.halftn; ti1++, phi += v.theta_it, phi1 += v.scale_factor) {
            outside += phi < -range || phi > range || phi1 < 0 || cvFloor(phi1) >= s.tn;
          }
        }
      }
      EXPECT_GT(through, 0) << c.size << " at rho " << rho;
      EXPECT_EQ(outside, 0) << c.size << " at rho " << rho;
    }
  }
}

// The same promise at its edges, which pixels' sinusoids keep far from: sinusoids made to end
// just inside the polynomial's range or past the last column, by less than their float sums
// may drift over up to 20,000 steps, or by more.
TEST(CoarseLanes, StaysInsideLeavesRoomForTheDriftOfTheFloatSums) {
  const float range = coarse_lanes::kPolynomialRange;
  const Steps s = MakeSteps(cv::Size(640, 480), 1, static_cast<float>(CV_PI / 90), 2, 2);
  cv::RNG rng(29);
  int through = 0, outside = 0;
  for (int k = 0; k < 4000; k++) {
    const bool at_range = k % 2 == 0;
    Sinusoid v{};
    v.halftn = rng.uniform(2, 20000);
    const double steps = v.halftn - 2;  // from the first step's angles to the last's
    const double short_of_end = std::exp(rng.uniform(std::log(1e-8), std::log(at_range ? 0.1 : 2)));
    v.theta_it = static_cast<float>(rng.uniform(0.0, 3.1) / v.halftn);
    v.scale_factor = static_cast<float>(rng.uniform(0.0, (s.tn - 2.0) / v.halftn));
    v.phi = static_cast<float>(at_range ? range - short_of_end - steps * v.theta_it : -CV_PI / 2);
    v.phi1 = static_cast<float>(at_range ? 0 : s.tn - short_of_end - steps * v.scale_factor);
    if (v.phi < -range || v.phi1 < 0) continue;
    if (!coarse_lanes::StaysInside<4>(&v, 1, v.halftn, s)) continue;
    through++;
    float phi = v.phi, phi1 = v.phi1;
    for (int ti1 = 1; ti1 < v.halftn; ti1++, phi += v.theta_it, phi1 += v.scale_factor) {
      outside += phi > range || cvFloor(phi1) >= s.tn;
    }
  }
  EXPECT_GT(through, 100);
  EXPECT_EQ(outside, 0);
}

// The rows hold only while the polynomial keeps to its bound on the library's cosine: floats
// across its whole range, a stride apart, and each the same on both sides of zero. Every float,
// of both signs, in multiscale_coarse_lanes_test.cc (labelled slow).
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
}  // namespace analysis
