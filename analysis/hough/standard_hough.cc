#include "analysis/hough/standard_hough.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core/utility.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "analysis/hough/hough_angles.h"
#include "analysis/kernels/nonzero_pixels.h"
#include "analysis/runtime/stop_request.h"
#include "analysis/runtime/thread_scratch.h"

namespace analysis {

// Mirrors HoughLinesStandard of OpenCV 4.6 (modules/imgproc/src/hough.cpp) with min_theta 0
// and max_theta pi, in the same float and double types, and keeps its names (numangle, numrho,
// tabSin, tabCos, accum, base, sort_buf):
//  1. every edge pixel (j, i) votes in row n of the int accumulator at
//     cvRound(j tabCos[n] + i tabSin[n]) + (numrho - 1) / 2, for every angle n;
//  2. cells over threshold, greater than their left and upper neighbours and at least their
//     right and lower ones, are candidates;
//  3. the candidates are sorted by votes, then by position (a total order), and become lines.
// The votes are integers, so they add up the same in any order: the angles are split across
// threads, each filling its own rows of the accumulator. The candidates are sorted by a total
// order, so the order in which they are found does not matter either.
namespace {

// The transform's sizes and tables, as HoughLinesStandard makes them.
struct Transform {
  float rho, theta;
  int numangle, numrho;
  std::vector<float> tabSin, tabCos;
};

Transform MakeTransform(cv::Size size, float rho, float theta) {
  Transform h;
  h.rho = rho;
  h.theta = theta;
  const float irho = 1 / rho;
  const int max_rho = size.width + size.height, min_rho = -max_rho;
  h.numangle = HoughAngleCount(0.0, CV_PI, theta);
  h.numrho = cvRound(((max_rho - min_rho) + 1) / rho);
  float ang = 0.0f;
  for (int n = 0; n < h.numangle; ang += theta, n++) {
    h.tabSin.push_back(static_cast<float>(std::sin(static_cast<double>(ang)) * irho));
    h.tabCos.push_back(static_cast<float>(std::cos(static_cast<double>(ang)) * irho));
  }
  return h;
}

// The edge pixels' coordinates, exact as floats (images are under 2^24 pixels across), which is
// how the votes take them.
struct Points {
  std::vector<float> xs, ys;
};

// The buffers of a transform, kept by its thread from frame to frame.
struct LineScratch {
  Points points;
  std::vector<int> accum;
  std::vector<std::vector<int>> candidates;
};

// Stage 1 for the angles in range, rows n + 1 of accum (cleared first, with the empty border
// row next to them when they are the first or last).
void Vote(const Points& points, const Transform& h, cv::Range range, int* accum) {
  const int stride = h.numrho + 2;
  const int first_row = range.start == 0 ? 0 : range.start + 1;
  const int end_row = range.end == h.numangle ? h.numangle + 2 : range.end + 1;
  std::fill(accum + static_cast<size_t>(first_row) * stride,
            accum + static_cast<size_t>(end_row) * stride, 0);
  const int offset = (h.numrho - 1) / 2;
  for (int n = range.start; n < range.end && !StopAsked(); n++) {
    int* row = accum + static_cast<size_t>(n + 1) * stride + 1 + offset;
    const float c = h.tabCos[n], s = h.tabSin[n];
    const size_t count = points.xs.size();
    size_t p = 0;
#if defined(__SSE2__)
    // Four pixels' columns at a time, with SSE2's rounding, which is cvRound's.
    const __m128 cosines = _mm_set1_ps(c), sines = _mm_set1_ps(s);
    alignas(16) int r[4];
    for (; p + 4 <= count; p += 4) {
      const __m128 rho = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(&points.xs[p]), cosines),
                                    _mm_mul_ps(_mm_loadu_ps(&points.ys[p]), sines));
      _mm_store_si128(reinterpret_cast<__m128i*>(r), _mm_cvtps_epi32(rho));
      row[r[0]]++;
      row[r[1]]++;
      row[r[2]]++;
      row[r[3]]++;
    }
#endif
    for (; p < count; p++) row[cvRound(points.xs[p] * c + points.ys[p] * s)]++;
  }
}

// The most local maxima angles rows of the accumulator can hold: of two cells side by side in a
// row, one is not greater than the other.
size_t CandidatesAtMost(const Transform& h, int angles) {
  return static_cast<size_t>(angles) * (h.numrho / 2 + 1);
}

// Stage 2 for the angles in range: the local maxima over threshold, as base indices.
void FindLocalMaxima(const Transform& h, cv::Range range, int threshold, const int* accum,
                     std::vector<int>& sort_buf) {
  const int stride = h.numrho + 2;
  for (int n = range.start; n < range.end && !StopAsked(); n++) {
    for (int r = 0; r < h.numrho; r++) {
      const int base = (n + 1) * stride + r + 1;
      if (accum[base] > threshold && accum[base] > accum[base - 1] &&
          accum[base] >= accum[base + 1] && accum[base] > accum[base - stride] &&
          accum[base] >= accum[base + stride]) {
        sort_buf.push_back(base);
      }
    }
  }
}

void CollectPoints(const cv::Mat& img, Points& points) {
  ClearScratch(points.xs, img.total());
  ClearScratch(points.ys, img.total());
  for (int i = 0; i < img.rows; i++) {
    const float y = static_cast<float>(i);
    ForEachNonzero(img.ptr<uchar>(i), img.cols, [&](int j) {
      points.xs.push_back(static_cast<float>(j));
      points.ys.push_back(y);
    });
  }
}

// Stage 3: the candidates, strongest first, as lines.
std::vector<cv::Vec2f> SortedLines(std::vector<int>& sort_buf, const Transform& h,
                                   const int* accum) {
  std::sort(sort_buf.begin(), sort_buf.end(), [accum](int l1, int l2) {
    return accum[l1] > accum[l2] || (accum[l1] == accum[l2] && l1 < l2);
  });
  const double scale = 1. / (h.numrho + 2);
  std::vector<cv::Vec2f> lines;
  lines.reserve(sort_buf.size());
  for (int idx : sort_buf) {
    const int n = cvFloor(idx * scale) - 1;
    const int r = idx - (n + 1) * (h.numrho + 2) - 1;
    lines.emplace_back((r - (h.numrho - 1) * 0.5f) * h.rho, 0.0f + n * h.theta);
  }
  return lines;
}

}  // namespace

size_t StandardHoughBytes(cv::Size size, float rho, float theta, int threshold) {
  const Transform h = MakeTransform(size, rho, theta);
  const size_t cells = static_cast<size_t>(h.numangle + 2) * (h.numrho + 2);
  // Every candidate has more than threshold of the votes, at most one a pixel and angle; each is
  // listed twice (as found, then all together) and becomes a line.
  const double votes = static_cast<double>(size.area()) * h.numangle;
  const double candidates =
      std::min(static_cast<double>(CandidatesAtMost(h, h.numangle)), votes / (threshold + 1));
  return cells * sizeof(int) +
         static_cast<size_t>(candidates) * (2 * sizeof(int) + sizeof(cv::Vec2f)) +
         h.numangle * 2 * sizeof(float);
}

std::vector<cv::Vec2f> StandardHoughLines(const cv::Mat& edges, float rho, float theta,
                                          int threshold) {
  CV_Assert(edges.type() == CV_8UC1);
  const Transform h = MakeTransform(edges.size(), rho, theta);
  // The calling thread's buffers, named here: inside the loop bodies they would be each
  // worker's own.
  LineScratch& scratch = ThreadScratch<LineScratch>([] {});
  Points& points = scratch.points;
  std::vector<int>& accum = scratch.accum;
  std::vector<std::vector<int>>& candidates = scratch.candidates;
  CollectPoints(edges, points);
  ResizeScratch(accum, static_cast<size_t>(h.numangle + 2) * (h.numrho + 2));
  // A few parts per thread, each a run of angles, let a thread that finishes early take another.
  const int parts = std::min(h.numangle, 4 * std::max(1, cv::getNumThreads()));
  const auto angles = [&](int part) {
    return cv::Range(h.numangle * part / parts, h.numangle * (part + 1) / parts);
  };
  cv::parallel_for_(cv::Range(0, parts), [&](const cv::Range& range) {
    for (int part = range.start; part < range.end; part++) {
      Vote(points, h, angles(part), accum.data());
    }
  });
  EndIfStopAsked();
  candidates.resize(parts);
  cv::parallel_for_(cv::Range(0, parts), [&](const cv::Range& range) {
    for (int part = range.start; part < range.end; part++) {
      ClearScratch(candidates[part], CandidatesAtMost(h, angles(part).size()));
      FindLocalMaxima(h, angles(part), threshold, accum.data(), candidates[part]);
    }
  });
  EndIfStopAsked();
  std::vector<int> sort_buf;
  for (const std::vector<int>& c : candidates) sort_buf.insert(sort_buf.end(), c.begin(), c.end());
  return SortedLines(sort_buf, h, accum.data());
}

}  // namespace analysis
