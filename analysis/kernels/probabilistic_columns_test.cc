#include "analysis/kernels/probabilistic_columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/core.hpp>
#include <vector>

namespace analysis {
namespace {

// A row's cosine and sine over rho as the transform's table holds them, padded with zeros.
struct Table {
  std::vector<float> cosines, sines;
  int rows;
};

Table MakeTable(float rho, double theta) {
  Table t;
  t.rows = cvRound(CV_PI / theta);
  const int padded = (t.rows + kColumnLanes - 1) / kColumnLanes * kColumnLanes;
  t.cosines.assign(padded, 0.0f);
  t.sines.assign(padded, 0.0f);
  for (int n = 0; n < t.rows; n++) {
    t.cosines[n] = static_cast<float>(std::cos(n * theta) / rho);
    t.sines[n] = static_cast<float>(std::sin(n * theta) / rho);
  }
  return t;
}

// Every pixel of a 640 x 480 image and a sparse grid out to 40,000 pixels, with steps that give
// ties at half a column (rho 2: 0.5 j in the row of angle 0), which both round to even.
TEST(ColumnsOf, GivesThePlainLoopsColumnsForEveryPixel) {
  std::vector<cv::Point> pixels;
  for (int i = 0; i < 480; i++) {
    for (int j = 0; j < 640; j++) pixels.emplace_back(j, i);
  }
  for (int i = 0; i < 40000; i += 997) {
    for (int j = 0; j < 40000; j += 991) pixels.emplace_back(j, i);
  }
  for (const float rho : {1.0f, 2.0f, 0.5f, 8.0f}) {
    for (const double theta : {CV_PI / 90, CV_PI / 180, 0.0123}) {
      const Table t = MakeTable(rho, theta);
      const int padded = static_cast<int>(t.cosines.size());
      std::vector<int> fast(padded), plain(padded);
      size_t differing = 0;
      for (const cv::Point p : pixels) {
        ColumnsOf(p.x, p.y, t.cosines.data(), t.sines.data(), padded, fast.data());
        PlainColumnsOf(p.x, p.y, t.cosines.data(), t.sines.data(), padded, plain.data());
        differing += fast != plain;
      }
      EXPECT_EQ(differing, 0u) << "rho " << rho << " theta " << theta;
    }
  }
}

// The tie the rounding must break to even, as cvRound does.
TEST(ColumnsOf, RoundsHalfColumnsToEven) {
  const Table t = MakeTable(2, CV_PI / 90);
  const int padded = static_cast<int>(t.cosines.size());
  std::vector<int> fast(padded), plain(padded);
  for (const int j : {1, 3, 5, 7}) {
    ColumnsOf(j, 0, t.cosines.data(), t.sines.data(), padded, fast.data());
    PlainColumnsOf(j, 0, t.cosines.data(), t.sines.data(), padded, plain.data());
    EXPECT_EQ(fast[0], (j / 2) % 2 == 0 ? j / 2 : j / 2 + 1) << j;
    EXPECT_EQ(plain[0], fast[0]) << j;
  }
}

}  // namespace
}  // namespace analysis
