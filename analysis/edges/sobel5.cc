#include "analysis/edges/sobel5.h"

#include <algorithm>
#include <vector>

#include "analysis/kernels/sobel5_lanes.h"

namespace analysis {

void Sobel5x5(const cv::Mat& src, cv::Mat& dx, cv::Mat& dy, RowLanes lanes) {
  CV_Assert(src.type() == CV_8UC1);
  dx.create(src.size(), CV_16SC1);
  dy.create(src.size(), CV_16SC1);
  const int width = src.cols, height = src.rows;
  if (width == 0 || height == 0) return;
  std::vector<short> smooth(width + 4), deriv(width + 4);
  const auto row_kernel = RowKernelsFor(lanes).sobel5_row;
  for (int y = 0; y < height; ++y) {
    Sobel5RowJob job{{}, width, smooth.data(), deriv.data(), dx.ptr<short>(y), dy.ptr<short>(y)};
    for (int k = 0; k < 5; ++k) job.rows[k] = src.ptr(std::clamp(y + k - 2, 0, height - 1));
    row_kernel(job);
  }
}

}  // namespace analysis
