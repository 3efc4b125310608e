#include "analysis/hough/probabilistic_hough.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "analysis/hough/hough_angles.h"
#include "analysis/kernels/nonzero_pixels.h"
#include "analysis/kernels/probabilistic_columns.h"
#include "analysis/runtime/stop_request.h"
#include "analysis/runtime/thread_scratch.h"

namespace analysis {

// Mirrors HoughLinesProbabilistic of OpenCV 4.6 (modules/imgproc/src/hough.cpp) in the same
// float arithmetic, and keeps its names (numangle, numrho, ttab, nzloc, mask, max_val, max_n,
// line_end, good_line):
//  1. the edge pixels are listed row by row and marked in the mask;
//  2. they are drawn by an RNG seeded with 2^64 - 1, each from those left, its place taken by
//     the last; a pixel still marked votes in every row n of the accumulator, at
//     cvRound(j ttab[2n] + i ttab[2n + 1]) + (numrho - 1) / 2, and the first row with the most
//     votes, when they reach threshold, gives the direction of a walk both ways from the pixel
//     in 16.16 fixed point, until more than line_gap unmarked pixels;
//  3. the pixels walked over are unmarked and, when the ends lie line_length apart, their
//     votes are taken back and the segment kept.
// Each vote depends on those before it, so the order stays; the time goes to the votes and the
// walks, and that is where this copy differs: a pixel's cells are computed four angles at a
// time (probabilistic_columns.h), the mask takes a bit a pixel, the counts 16 bits where
// they cannot pass 32,767, and each row of the accumulator only the columns the image's pixels
// reach in it (about a third of numrho), so that mask and accumulator take little of the cache.
// The walk is in 64-bit fixed point, as later OpenCV versions have it: the same as OpenCV
// 4.6's 32-bit one in images up to 32,767 pixels on a side, and still right beyond.
//
// What this copy relies on, and what guards each (tests in probabilistic_hough_test.cc unless
// named otherwise):
//  1. ColumnsOf rounds as cvRound does: ColumnsOf.* (probabilistic_columns_test.cc).
//  2. A pixel's column in a row lies between those of the image's corners (MakeTransform):
//     ProbabilisticHoughSegments.FindsOpenCVsSegments* (every cell as OpenCV counts it).
//  3. 16-bit counts only where NarrowCountsSuffice bounds them:
//     ProbabilisticHoughSegments.FindsOpenCVsSegmentsWithWideStepsAndCountsPastSixteenBits.
//  4. The 64-bit walk is OpenCV 4.6's within 32,767 pixels and sound beyond:
//     ProbabilisticHoughSegments.FindsOpenCVsSegments*, ...WalksHandMadeRunsToTheirEnds and
//     ...FollowsALineAcrossAStripWiderThanFixedPointReaches.
namespace {

constexpr int kShift = 16;

// A stop asked is looked for once in this many pixels drawn or voted: a few milliseconds.
constexpr int kPixelsBetweenStopChecks = 1 << 12;

struct Transform {
  int width, height, numangle;
  // ttab's two columns, each padded with zeros to a whole number of lanes.
  std::vector<float> cosines, sines;
  // Where row n's cell of distance 0 lies in the accumulator, and the accumulator's size.
  std::vector<ptrdiff_t> origins;
  size_t cells = 0;
};

// The columns, counted from distance 0, in which pixel (j, i) votes: cvRound(j ttab[2n] +
// i ttab[2n + 1]) for every row n. columns has room for the padded rows.
void ColumnsOf(int j, int i, const Transform& h, int* columns) {
  analysis::ColumnsOf(j, i, h.cosines.data(), h.sines.data(), static_cast<int>(h.cosines.size()),
                      columns);
}

Transform MakeTransform(cv::Size size, float rho, float theta) {
  Transform h;
  h.width = size.width;
  h.height = size.height;
  const float irho = 1 / rho;
  h.numangle = HoughAngleCount(0.0, CV_PI, theta);
  const int padded = (h.numangle + kColumnLanes - 1) / kColumnLanes * kColumnLanes;
  h.cosines.assign(padded, 0.0f);
  h.sines.assign(padded, 0.0f);
  for (int n = 0; n < h.numangle; n++) {
    h.cosines[n] = static_cast<float>(std::cos(static_cast<double>(n) * theta) * irho);
    h.sines[n] = static_cast<float>(std::sin(static_cast<double>(n) * theta) * irho);
  }
  // A pixel's column in a row grows or shrinks with j and with i (rounding keeps the order of
  // float products and sums), so the image's corners, in the same arithmetic, bound the row.
  const int last_j = std::max(size.width - 1, 0), last_i = std::max(size.height - 1, 0);
  std::vector<int> lowest(padded, INT_MAX), highest(padded, INT_MIN), corner(padded);
  for (const cv::Point p :
       {cv::Point(0, 0), cv::Point(last_j, 0), cv::Point(0, last_i), cv::Point(last_j, last_i)}) {
    ColumnsOf(p.x, p.y, h, corner.data());
    for (int n = 0; n < h.numangle; n++) {
      lowest[n] = std::min(lowest[n], corner[n]);
      highest[n] = std::max(highest[n], corner[n]);
    }
  }
  for (int n = 0; n < h.numangle; n++) {
    h.origins.push_back(static_cast<ptrdiff_t>(h.cells) - lowest[n]);
    h.cells += static_cast<size_t>(highest[n] - lowest[n]) + 1;
  }
  return h;
}

// The mask of the pixels still marked, a bit each, so that it stays in the cache beside the
// accumulator. Rows start on whole bytes.
class PixelMask {
 public:
  void Reset(int width, int height) {
    row_bytes_ = RowBytes(width);
    ResizeScratch(bits_, row_bytes_ * height);
    std::fill(bits_.begin(), bits_.end(), 0);
  }
  static size_t RowBytes(int width) { return (static_cast<size_t>(width) + 15) / 16 * 2; }
  uint8_t* Row(int i) { return &bits_[i * row_bytes_]; }
  const uint8_t* Byte(int64_t j, int64_t i) const { return &bits_[i * row_bytes_ + (j >> 3)]; }
  bool Marked(int64_t j, int64_t i) const { return (*Byte(j, i) >> (j & 7)) & 1; }
  void Unmark(int64_t j, int64_t i) { bits_[i * row_bytes_ + (j >> 3)] &= ~(1 << (j & 7)); }

 private:
  size_t row_bytes_ = 0;
  std::vector<uint8_t> bits_;
};

// Stage 1: the edge pixels row by row, marked in the mask.
void CollectPixels(const cv::Mat& image, std::vector<cv::Point>& nzloc, PixelMask& mask) {
  ClearScratch(nzloc, image.total());
  mask.Reset(image.cols, image.rows);
  for (int i = 0; i < image.rows; i++) {
    uint8_t* bits = mask.Row(i);
    ForEachNonzero(image.ptr<uchar>(i), image.cols, [&](int j) {
      bits[j / 8] |= static_cast<uint8_t>(1 << (j % 8));
      nzloc.emplace_back(j, i);
    });
  }
}

// Stage 2's order, drawn as OpenCV draws it: each pixel from those left, its place taken by the
// last. Here the drawn pixel and the last swap places, which leaves the same pixels to draw
// from and nzloc holding the order backwards.
void DrawOrder(std::vector<cv::Point>& nzloc) {
  cv::RNG rng(static_cast<uint64>(-1));
  for (int count = static_cast<int>(nzloc.size()); count > 0; count--) {
    if (count % kPixelsBetweenStopChecks == 0) EndIfStopAsked();
    std::swap(nzloc[rng.uniform(0, count)], nzloc[count - 1]);
  }
}

// The state of one run of stages 2 and 3, over an accumulator of Count cells.
template <typename Count>
class SegmentFinder {
 public:
  SegmentFinder(const Transform& h, PixelMask& mask, Count* accum)
      : h_(h), mask_(mask), accum_(accum), columns_(h.cosines.size()) {}

  void Run(const std::vector<cv::Point>& order, int threshold, int line_length, int line_gap,
           std::vector<cv::Vec4i>& lines) {
    for (auto point = order.rbegin(); point != order.rend(); ++point) {
      if ((order.rend() - point) % kPixelsBetweenStopChecks == 0) EndIfStopAsked();
      if (!Marked(point->x, point->y)) continue;
      int max_n;
      if (Vote(*point, threshold, max_n)) Follow(*point, max_n, line_length, line_gap, lines);
    }
  }

 private:
  bool Marked(int64_t j, int64_t i) const { return mask_.Marked(j, i); }

  // The current pixel's votes; true with the first row of the most votes, when they reach
  // threshold.
  bool Vote(cv::Point point, int threshold, int& max_n) {
    ColumnsOf(point.x, point.y, h_, columns_.data());
    const int* columns = columns_.data();
    int max_val = INT_MIN;
    // Unrolled: each vote is a handful of instructions, and the loop's own counting and
    // branching were a good part of them (some 7% of the transform).
#pragma GCC unroll 8
    for (int n = 0; n < h_.numangle; n++) {
      max_val = std::max(max_val, static_cast<int>(++accum_[h_.origins[n] + columns[n]]));
    }
    if (max_val < threshold) return false;
    // Each row has its own cell, so the counts are still as voted.
    max_n = 0;
    while (accum_[h_.origins[max_n] + columns[max_n]] != max_val) max_n++;
    return true;
  }

  void Unvote(int64_t j1, int64_t i1) {
    ColumnsOf(static_cast<int>(j1), static_cast<int>(i1), h_, columns_.data());
#pragma GCC unroll 8
    for (int n = 0; n < h_.numangle; n++) --accum_[h_.origins[n] + columns_[n]];
  }

  // The walk from the pixel along row max_n's direction, both ways.
  void Follow(cv::Point point, int max_n, int line_length, int line_gap,
              std::vector<cv::Vec4i>& lines) {
    const float a = -h_.sines[max_n], b = h_.cosines[max_n];
    int64_t x0 = point.x, y0 = point.y, dx0, dy0;
    const bool xflag = std::fabs(a) > std::fabs(b);
    if (xflag) {
      dx0 = a > 0 ? 1 : -1;
      dy0 = cvRound(b * (1 << kShift) / std::fabs(a));
      y0 = (y0 << kShift) + (1 << (kShift - 1));
    } else {
      dy0 = b > 0 ? 1 : -1;
      dx0 = cvRound(a * (1 << kShift) / std::fabs(b));
      x0 = (x0 << kShift) + (1 << (kShift - 1));
    }
    if (xflag) {
      Walk<true>(x0, y0, dx0, dy0, line_length, line_gap, lines);
    } else {
      Walk<false>(x0, y0, dx0, dy0, line_length, line_gap, lines);
    }
  }

  // The two walks from (x0, y0), steps (dx0, dy0) one way and the other, x whole and y in fixed
  // point along x, or the other way round: one copy for each, so that no step tests which.
  template <bool kAlongX>
  void Walk(int64_t x0, int64_t y0, int64_t dx0, int64_t dy0, int line_length, int line_gap,
            std::vector<cv::Vec4i>& lines) {
    const auto at = [](int64_t x, int64_t y, int64_t& j1, int64_t& i1) {
      j1 = kAlongX ? x : x >> kShift;
      i1 = kAlongX ? y >> kShift : y;
    };
    // Outside the image either way is one unsigned comparison.
    const uint64_t width = static_cast<uint64_t>(h_.width);
    const uint64_t height = static_cast<uint64_t>(h_.height);
    cv::Point line_end[2];
    for (int k = 0; k < 2; k++) {
      int gap = 0;
      const int64_t dx = k > 0 ? -dx0 : dx0, dy = k > 0 ? -dy0 : dy0;
      for (int64_t x = x0, y = y0;; x += dx, y += dy) {
        int64_t j1, i1;
        at(x, y, j1, i1);
        if (static_cast<uint64_t>(j1) >= width || static_cast<uint64_t>(i1) >= height) break;
        if (Marked(j1, i1)) {
          gap = 0;
          line_end[k] = cv::Point(static_cast<int>(j1), static_cast<int>(i1));
        } else if (++gap > line_gap) {
          break;
        }
      }
    }
    const bool good_line = std::abs(line_end[1].x - line_end[0].x) >= line_length ||
                           std::abs(line_end[1].y - line_end[0].y) >= line_length;
    for (int k = 0; k < 2; k++) {
      const int64_t dx = k > 0 ? -dx0 : dx0, dy = k > 0 ? -dy0 : dy0;
      for (int64_t x = x0, y = y0;; x += dx, y += dy) {
        int64_t j1, i1;
        at(x, y, j1, i1);
        if (Marked(j1, i1)) {
          if (good_line) Unvote(j1, i1);
          mask_.Unmark(j1, i1);
        }
        if (i1 == line_end[k].y && j1 == line_end[k].x) break;
      }
    }
    if (good_line) lines.emplace_back(line_end[0].x, line_end[0].y, line_end[1].x, line_end[1].y);
  }

  const Transform& h_;
  PixelMask& mask_;
  Count* accum_;
  // A pixel's columns, padded to whole lanes.
  std::vector<int> columns_;
};

// The buffers of a search, kept by its thread from frame to frame.
struct SegmentScratch {
  std::vector<cv::Point> nzloc;
  PixelMask mask;
  std::vector<int> accum;
  std::vector<int16_t> narrow_accum;
};

// Whether 16-bit counts are enough. A pixel adds one to a cell once at most and takes one off
// once at most (a walk takes votes off pixels not drawn yet), so a cell's count stays within
// the number of pixels whose distance rounds to its own: a band rho wide, which holds at most
// rho sqrt 2 + 1 pixels of every column or row it crosses (+ 1 for float rounding).
bool NarrowCountsSuffice(const Transform& h, float rho, size_t pixels) {
  const double band = (rho * std::sqrt(2.0) + 2) * std::max(h.width, h.height);
  return std::min(band, static_cast<double>(pixels)) <= INT16_MAX;
}

template <typename Count>
void FindSegments(const Transform& h, PixelMask& mask, std::vector<Count>& accum,
                  const std::vector<cv::Point>& order, int threshold, int line_length, int line_gap,
                  std::vector<cv::Vec4i>& lines) {
  ResizeScratch(accum, h.cells);
  std::fill(accum.begin(), accum.end(), 0);
  SegmentFinder<Count>(h, mask, accum.data()).Run(order, threshold, line_length, line_gap, lines);
}

}  // namespace

size_t ProbabilisticHoughBytes(cv::Size size, float rho, float theta) {
  const Transform h = MakeTransform(size, rho, theta);
  return h.cells * sizeof(int) + PixelMask::RowBytes(size.width) * size.height +
         h.cosines.size() * (2 * sizeof(float) + sizeof(int) + sizeof(ptrdiff_t));
}

std::vector<cv::Vec4i> ProbabilisticHoughSegments(const cv::Mat& edges, float rho, float theta,
                                                  int threshold, int line_length, int line_gap) {
  CV_Assert(edges.type() == CV_8UC1);
  const Transform h = MakeTransform(edges.size(), rho, theta);
  SegmentScratch& scratch = ThreadScratch<SegmentScratch>([] {});
  std::vector<cv::Point>& nzloc = scratch.nzloc;
  PixelMask& mask = scratch.mask;
  CollectPixels(edges, nzloc, mask);
  DrawOrder(nzloc);
  std::vector<cv::Vec4i> lines;
  if (NarrowCountsSuffice(h, rho, nzloc.size())) {
    FindSegments(h, mask, scratch.narrow_accum, nzloc, threshold, line_length, line_gap, lines);
  } else {
    FindSegments(h, mask, scratch.accum, nzloc, threshold, line_length, line_gap, lines);
  }
  return lines;
}

}  // namespace analysis
