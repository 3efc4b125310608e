#include "analysis/edges/edge_stage.h"

#include <algorithm>
#include <opencv2/core/utility.hpp>
#include <vector>

#include "analysis/edges/canny_edges.h"
#include "analysis/edges/smoothed_derivatives.h"
#include "analysis/runtime/thread_scratch.h"

namespace analysis {
namespace {

constexpr int kLowThreshold = 100, kHighThreshold = 250;

// Rows per strip: a strip's derivatives and magnitudes stay in the cache, and the rows each
// strip computes again beside its neighbours' cost little.
constexpr int kStripRows = 32;

// A strip's rows, kept by its thread from frame to frame.
struct StripScratch {
  std::vector<short> dx, dy, magnitudes;
};

// The map and a stack of strong peaks per strip, kept by the thread that detects the edges.
struct MapScratch {
  std::vector<uchar> map;
  std::vector<std::vector<uchar*>> stacks;
};

// Marks the peaks of rows first to last - 1 in map, from the derivatives of those rows and the
// magnitudes of one row more on either side.
void MarkStrip(const cv::Mat& frame, int first, int last, CannyMap& map,
               std::vector<uchar*>& stack) {
  const int rows = frame.rows, cols = frame.cols, padded = cols + 2;
  const int around_first = std::max(first - 1, 0), around_last = std::min(last + 1, rows);
  StripScratch& scratch = ThreadScratch<StripScratch>([] {});
  std::vector<short>& dx = scratch.dx;
  std::vector<short>& dy = scratch.dy;
  std::vector<short>& magnitudes = scratch.magnitudes;
  const size_t count = static_cast<size_t>(around_last - around_first) * cols;
  ResizeScratch(dx, count);
  ResizeScratch(dy, count);
  SmoothedDerivativeRows(frame, around_first, around_last, dx.data(), dy.data(), cols);
  // Magnitude rows first - 1 to last, with a zero before and after each; zero outside the image.
  ResizeScratch(magnitudes, static_cast<size_t>(last - first + 2) * padded);
  const auto magnitude_row = [&](int row) { return &magnitudes[(row - first + 1) * padded + 1]; };
  const auto at = [&](int row) { return static_cast<size_t>(row - around_first) * cols; };
  for (int row = first - 1; row <= last; ++row) {
    short* const magnitude = magnitude_row(row);
    magnitude[-1] = magnitude[cols] = 0;
    if (row < around_first || row >= around_last) {
      std::fill(magnitude, magnitude + cols, 0);
    } else {
      Magnitudes(&dx[at(row)], &dy[at(row)], cols, magnitude);
    }
  }
  for (int row = first; row < last; ++row) {
    map.SuppressRow(row, &dx[at(row)], &dy[at(row)], magnitude_row(row - 1), magnitude_row(row),
                    magnitude_row(row + 1), stack);
  }
}

}  // namespace

size_t EdgeStageRowBytes(cv::Size size) {
  const size_t cols = size.width, rows = std::min(size.height, kStripRows);
  const size_t derivatives = 2 * (rows + 2) * cols * sizeof(short);
  const size_t magnitudes = (rows + 2) * (cols + 2) * sizeof(short);
  const size_t map_border = 2 * (cols + size.height + 2);
  return derivatives + magnitudes + cols * sizeof(uchar*) + map_border;
}

cv::Mat DetectEdges(const cv::Mat& frame) {
  cv::Mat edges(frame.size(), CV_8UC1);
  if (frame.empty()) return edges;
  // A 3 x 3 Gaussian with the sigma its size implies, with replicated borders, as the smoothing
  // has always had (the probabilistic transform's segments near the image edge depend on it);
  // then cv::Canny's derivatives, replicated borders too, and its second stage: strips of rows
  // side by side on the cores, then the edges spread on this thread.
  MapScratch& scratch = ThreadScratch<MapScratch>([] {});
  std::vector<std::vector<uchar*>>& stacks = scratch.stacks;
  CannyMap map(frame.size(), kLowThreshold, kHighThreshold, scratch.map);
  const int strips = (frame.rows + kStripRows - 1) / kStripRows;
  const auto strip_rows = [&](int strip) {
    return cv::Range(strip * kStripRows, std::min((strip + 1) * kStripRows, frame.rows));
  };
  stacks.resize(strips);
  cv::parallel_for_(cv::Range(0, strips), [&](const cv::Range& range) {
    for (int strip = range.start; strip < range.end; ++strip) {
      ClearScratch(stacks[strip], static_cast<size_t>(strip_rows(strip).size()) * frame.cols);
      MarkStrip(frame, strip_rows(strip).start, strip_rows(strip).end, map, stacks[strip]);
    }
  });
  for (std::vector<uchar*>& stack : stacks) map.Spread(stack);
  cv::parallel_for_(cv::Range(0, strips), [&](const cv::Range& range) {
    for (int strip = range.start; strip < range.end; ++strip) {
      map.WriteRows(strip_rows(strip).start, strip_rows(strip).end, edges);
    }
  });
  return edges;
}

}  // namespace analysis
