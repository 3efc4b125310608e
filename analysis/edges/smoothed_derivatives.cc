#include "analysis/edges/smoothed_derivatives.h"

#include <algorithm>
#include <vector>

#include "analysis/kernels/smoothed_derivative_lanes.h"
#include "analysis/runtime/thread_scratch.h"

namespace analysis {
namespace {

// The rows of a run, kept by its thread from frame to frame.
struct DerivativeScratch {
  std::vector<uchar> grey, smoothed;
  std::vector<ushort> sums;
  std::vector<short> columns;
};

}  // namespace

void SmoothedDerivativeRows(const cv::Mat& frame, int first, int last, short* dx, short* dy,
                            size_t step, RowLanes lanes) {
  CV_Assert(frame.type() == CV_8UC3 && 0 <= first && first <= last && last <= frame.rows);
  const int rows = frame.rows, cols = frame.cols;
  if (first == last || cols == 0) return;
  // The grey rows first - 2 to last + 1 and the smoothed rows first - 1 to last, within the
  // image.
  const int grey_rows = std::min(last + 1, rows - 1) - std::max(first - 2, 0) + 1;
  const int smoothed_rows = std::min(last, rows - 1) - std::max(first - 1, 0) + 1;
  DerivativeScratch& scratch = ThreadScratch<DerivativeScratch>([] {});
  scratch.grey.resize(static_cast<size_t>(grey_rows) * cols);
  scratch.smoothed.resize(static_cast<size_t>(smoothed_rows) * (cols + 2));
  scratch.sums.resize(cols + 2);
  scratch.columns.resize(2 * (cols + 2));
  const DerivativeBuffers buffers{scratch.grey.data(), scratch.smoothed.data(), scratch.sums.data(),
                                  scratch.columns.data()};
  const DerivativeRowsJob job{frame.data, frame.step, rows, cols, first,
                              last,       dx,         dy,   step, buffers};
  RowKernelsFor(lanes).derivative_rows(job);
}

}  // namespace analysis
