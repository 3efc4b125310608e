#include "analysis/contours/quadrilaterals.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "analysis/contours/contour_tracer.h"
#include "analysis/edges/canny_edges.h"
#include "analysis/edges/sobel5.h"
#include "analysis/runtime/stop_request.h"
#include "analysis/runtime/thread_scratch.h"

using rectangulos::QuadList;

namespace analysis {

double CornerCosine(cv::Point p1, cv::Point p2, cv::Point p0) {
  const double dx1 = p1.x - p0.x, dy1 = p1.y - p0.y;
  const double dx2 = p2.x - p0.x, dy2 = p2.y - p0.y;
  return (dx1 * dx2 + dy1 * dy2) /
         std::sqrt((dx1 * dx1 + dy1 * dy1) * (dx2 * dx2 + dy2 * dy2) + 1e-10);
}

namespace {

constexpr int kChannels = 3;
constexpr int kLevels = 11;

// The frame's working images, kept by the calling thread from frame to frame: allocated anew,
// these megabytes went back to the kernel and were faulted in again every frame.
struct FrameScratch {
  cv::Mat raw[kChannels], half[kChannels], channels[kChannels];
};

// Each channel through a Gaussian pyramid down and up again, which removes noise before
// binarisation, into scratch.channels, with its largest value. The pyramid treats channels
// alike and apart, so the three run side by side, as one would on a colour image.
void SmoothChannels(const cv::Mat& frame, int width, int height, FrameScratch& scratch,
                    double channel_max[kChannels]) {
  cv::split(frame(cv::Rect(0, 0, width, height)), scratch.raw);
  cv::parallel_for_(
      cv::Range(0, kChannels),
      [&](const cv::Range& range) {
        for (int c = range.start; c < range.end; ++c) {
          cv::pyrDown(scratch.raw[c], scratch.half[c], cv::Size(width / 2, height / 2));
          cv::pyrUp(scratch.half[c], scratch.channels[c], scratch.raw[c].size());
          cv::minMaxLoc(scratch.channels[c], nullptr, &channel_max[c]);
        }
      },
      kChannels);
}

int LevelThreshold(int level) { return (level + 1) * 255 / kLevels; }

// A threshold keeps only pixels above it, so at or over the channel's maximum the binary image
// is black and has no contours.
bool LevelFindsNothing(int level, double channel_max) {
  return level > 0 && LevelThreshold(level) >= channel_max;
}

// The polygon's vertices are contour points, so it lies in the contour's bounding box and its
// area is at most (width - 1) x (height - 1): a contour with a smaller box, or with fewer than 4
// points, can never qualify.
constexpr double kMinQuadArea = 1000;
// A corner is nearly right when the cosine of its angle is under this (about 72.5 to 107.5
// degrees).
constexpr double kMaxCornerCosine = 0.3;
// Contours are approximated by polygons within this fraction of their perimeter.
constexpr double kApproximationFraction = 0.02;

// The largest |cosine| at the corners p1, p2 and p3; the corner at p0 is not tested.
double LargestCornerCosine(const std::vector<cv::Point>& p) {
  double s = 0;
  for (int i = 2; i < 5; ++i) {
    s = std::max(s, std::fabs(CornerCosine(p[i % 4], p[i - 2], p[i - 1])));
  }
  return s;
}

// Working memory of one contour search, kept by each thread from frame to frame so the large
// buffers are not reallocated; every search overwrites what it reads.
struct SearchScratch {
  cv::Mat binary, dx, dy;
  ContourTracer tracer;
  std::vector<cv::Point> polygon;
};

// Level 0 is dilated Canny edges (cv::Canny(channel, binary, 0, 80, 5), done by the faster
// equivalents of its two stages); levels 1 to 10 are thresholds 46 to 255.
void Binarise(const cv::Mat& channel, int level, SearchScratch& scratch) {
  cv::Mat& binary = scratch.binary;
  if (level == 0) {
    Sobel5x5(channel, scratch.dx, scratch.dy);
    CannyFromDerivatives(scratch.dx, scratch.dy, 0, 80, binary);
    cv::dilate(binary, binary, cv::Mat(), cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
  } else {
    cv::threshold(channel, binary, LevelThreshold(level), 255, cv::THRESH_BINARY);
  }
}

// Appends the quadrilaterals of one channel at one level to quads, in contour order.
void SearchLevel(const cv::Mat& channel, int level, QuadList& quads) {
  SearchScratch& scratch = ThreadScratch<SearchScratch>([] {});
  Binarise(channel, level, scratch);
  const size_t n = scratch.tracer.FindLargeContours(scratch.binary, 4, kMinQuadArea);
  for (size_t i = 0; i < n; ++i) {
    const cv::Mat contour = scratch.tracer.Contour(i);
    cv::approxPolyDP(contour, scratch.polygon,
                     cv::arcLength(contour, true) * kApproximationFraction, true);
    if (QualifiesAsQuadrilateral(scratch.polygon)) {
      quads.insert(quads.end(), scratch.polygon.begin(), scratch.polygon.end());
    }
  }
}

}  // namespace

bool QualifiesAsQuadrilateral(const std::vector<cv::Point>& polygon) {
  return polygon.size() == 4 && std::fabs(cv::contourArea(polygon)) > kMinQuadArea &&
         cv::isContourConvex(polygon) && LargestCornerCosine(polygon) < kMaxCornerCosine;
}

QuadList FindQuadrilaterals(const cv::Mat& frame) {
  const int width = frame.cols & -2, height = frame.rows & -2;
  QuadList all;
  if (width == 0 || height == 0) return all;

  // Only this call reads the scratch (its searches, on the pool, while it waits for them).
  FrameScratch& scratch = ThreadScratch<FrameScratch>([] {});
  double channel_max[kChannels];
  SmoothChannels(frame, width, height, scratch, channel_max);
  const cv::Mat* channels = scratch.channels;

  // The 33 searches are independent: they run on OpenCV's thread pool, each into its own list,
  // and the lists are joined in channel and level order.
  std::vector<QuadList> found(kChannels * kLevels);
  cv::parallel_for_(
      cv::Range(0, kChannels * kLevels),
      [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
          const int c = i / kLevels, level = i % kLevels;
          if (!StopAsked() && !LevelFindsNothing(level, channel_max[c])) {
            SearchLevel(channels[c], level, found[i]);
          }
        }
      },
      kChannels * kLevels);
  EndIfStopAsked();
  for (const QuadList& quads : found) all.insert(all.end(), quads.begin(), quads.end());
  return all;
}

}  // namespace analysis
