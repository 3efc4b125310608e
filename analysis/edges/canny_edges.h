// Canny's second stage from given derivatives: non-maximum suppression along the gradient, eight
// or sixteen pixels at a time (canny_lanes.h), and hysteresis; several times faster than
// cv::Canny's own second stage. Whole images on one thread for the contours mode's searches,
// which already keep every core busy; row by row for the Hough modes' edge stage, which spreads
// its strips over the cores.
#ifndef ANALYSIS_EDGES_CANNY_EDGES_H_
#define ANALYSIS_EDGES_CANNY_EDGES_H_

#include <opencv2/core.hpp>
#include <vector>

#include "analysis/kernels/fast_paths.h"

namespace analysis {

/// L1 magnitudes of one row of derivatives (|dx| + |dy|, which fit in 16 bits).
void Magnitudes(const short* dx, const short* dy, int cols, short* mag,
                RowLanes lanes = RowLanes::kThirtyTwo);

/// The map of Canny's second stage for an image, row by row: each row's peaks are marked from
/// its derivatives and magnitudes, the rows in any order and on any threads at once, each
/// thread with its own stack of strong peaks; then the edges spread from every stack, and the
/// edge image is written. The result is cv::Canny's: an edge pixel is any peak above low joined
/// to one above high, whatever order they are found in.
class CannyMap {
 public:
  /// A map of size with the thresholds; its memory is storage, which a caller can keep from
  /// image to image so that it is not faulted in again every time. Its rows go through lanes.
  CannyMap(cv::Size size, int low, int high, std::vector<uchar>& storage,
           RowLanes lanes = RowLanes::kThirtyTwo);
  /// Marks the peaks of row i, pushing the strong ones on stack. prev, cur and next are the
  /// magnitudes of rows i - 1, i and i + 1, zero outside the image, each readable one element
  /// before its first and after its last.
  void SuppressRow(int i, const short* dx, const short* dy, const short* prev, const short* cur,
                   const short* next, std::vector<uchar*>& stack);
  /// Spreads the edges from the strong peaks on stack, emptying it; call it for every stack once
  /// all the rows are marked, on one thread.
  void Spread(std::vector<uchar*>& stack);
  /// Writes rows first to last - 1 of the edge image (8-bit, the map's size): 255 on an edge.
  void WriteRows(int first, int last, cv::Mat& edges);

 private:
  uchar* Row(int i) { return &map_[static_cast<size_t>(i + 1) * step_ + 1]; }

  cv::Size size_;
  int step_, low_, high_;
  std::vector<uchar>& map_;
  const RowKernels& kernels_;
};

/// Equals cv::Canny(dx, dy, edges, low, high, false) for 16-bit one-channel derivatives within
/// +-12240 (those of a 3 x 3 or 5 x 5 Sobel of an 8-bit image) and 0 <= low <= high.
void CannyFromDerivatives(const cv::Mat& dx, const cv::Mat& dy, int low, int high, cv::Mat& edges,
                          RowLanes lanes = RowLanes::kThirtyTwo);

}  // namespace analysis

#endif  // ANALYSIS_EDGES_CANNY_EDGES_H_
