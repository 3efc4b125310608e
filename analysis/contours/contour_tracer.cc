#include "analysis/contours/contour_tracer.h"

#include <algorithm>
#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

#include "analysis/runtime/thread_scratch.h"

namespace analysis {
namespace {

// Pixel values while tracing: background, foreground not yet on a followed border (255, as the
// binary images come), on one, and on one with background to its right.
constexpr schar kBackground = 0, kForeground = -1, kBorder = 2, kRightBorder = -126;

// The eight neighbours, counter-clockwise from the right (y grows downwards).
const cv::Point kCodeDeltas[8] = {{1, 0},  {1, -1}, {0, -1}, {-1, -1},
                                  {-1, 0}, {-1, 1}, {0, 1},  {1, 1}};

// Clears the one-pixel frame.
void ClearFrame(cv::Mat& binary) {
  cv::rectangle(binary, cv::Rect(0, 0, binary.cols, binary.rows), cv::Scalar(0));
}

// True where a border starts: the left edge of unvisited foreground, or the left edge of a
// hole, background right of foreground not yet marked as a right border.
inline bool StartsBorder(schar prev, schar p) {
  return (prev == kBackground && p == kForeground) ||
         (p == kBackground && (prev == kForeground || prev == kBorder));
}

// The first x in [x, end) where a border starts, or end; row[x - 1] is readable.
inline int FindBorderStart(const schar* row, int x, int end) {
#if CV_SIMD128
  const cv::v_int8x16 background = cv::v_setzero_s8(), foreground = cv::v_setall_s8(kForeground),
                      border = cv::v_setall_s8(kBorder);
  for (; x + 16 <= end; x += 16) {
    const cv::v_int8x16 prev = cv::v_load(row + x - 1), p = cv::v_load(row + x);
    const cv::v_int8x16 starts = ((prev == background) & (p == foreground)) |
                                 ((p == background) & ((prev == foreground) | (prev == border)));
    const int mask = cv::v_signmask(starts);
    if (mask) return x + __builtin_ctz(mask);
  }
#endif
  while (x < end && !StartsBorder(row[x - 1], row[x])) ++x;
  return x;
}

}  // namespace

cv::Rect ContourTracer::FollowBorder(schar* i0, cv::Point pt, bool hole, const int* deltas) {
  int min_x = pt.x, max_x = pt.x, min_y = pt.y, max_y = pt.y;
  int s_end = hole ? 0 : 4, s = s_end;
  schar* i1;
  do {
    s = (s - 1) & 7;
    i1 = i0 + deltas[s];
  } while (*i1 == kBackground && s != s_end);
  if (s == s_end) {  // a single pixel
    *i0 = kRightBorder;
    points_.push_back(pt);
    return cv::Rect(pt.x, pt.y, 1, 1);
  }
  schar *i3 = i0, *i4;
  int prev_s = s ^ 4;
  for (;;) {
    s_end = s;
    do {
      i4 = i3 + deltas[++s];
    } while (*i4 == kBackground && s < 15);
    s &= 7;
    if (static_cast<unsigned>(s - 1) < static_cast<unsigned>(s_end)) {
      *i3 = kRightBorder;
    } else if (*i3 == kForeground) {
      *i3 = kBorder;
    }
    if (s != prev_s) {
      points_.push_back(pt);
      min_x = std::min(min_x, pt.x);
      max_x = std::max(max_x, pt.x);
      min_y = std::min(min_y, pt.y);
      max_y = std::max(max_y, pt.y);
      prev_s = s;
    }
    pt += kCodeDeltas[s];
    if (i4 == i0 && i3 == i1) break;
    i3 = i4;
    s = (s + 4) & 7;
  }
  return cv::Rect(min_x, min_y, max_x - min_x + 1, max_y - min_y + 1);
}

size_t ContourTracer::FindLargeContours(cv::Mat& binary, size_t min_points, double min_box_area) {
  CV_Assert(binary.type() == CV_8UC1);
  ClearScratch(points_, binary.total());
  ends_.clear();
  if (binary.rows < 3 || binary.cols < 3) {
    binary.setTo(0);
    return 0;
  }
  ClearFrame(binary);
  const int step = static_cast<int>(binary.step);
  int deltas[16];
  for (int s = 0; s < 16; ++s) deltas[s] = kCodeDeltas[s & 7].x + kCodeDeltas[s & 7].y * step;
  for (int y = 1; y < binary.rows - 1; ++y) {
    schar* row = binary.ptr<schar>(y);
    for (int x = FindBorderStart(row, 1, binary.cols); x < binary.cols;
         x = FindBorderStart(row, x + 1, binary.cols)) {
      const bool hole = row[x] == kBackground;
      const size_t begin = points_.size();
      const cv::Rect box = FollowBorder(row + x - hole, cv::Point(x - hole, y), hole, deltas);
      if (points_.size() - begin < min_points ||
          static_cast<double>(box.width - 1) * (box.height - 1) <= min_box_area) {
        points_.resize(begin);
      } else {
        ends_.push_back(points_.size());
      }
    }
  }
  return ends_.size();
}

cv::Mat ContourTracer::Contour(size_t i) {
  // The finder lists contours last met first.
  const size_t k = ends_.size() - 1 - i;
  const size_t begin = k == 0 ? 0 : ends_[k - 1];
  return cv::Mat(static_cast<int>(ends_[k] - begin), 1, CV_32SC2, &points_[begin]);
}

}  // namespace analysis
