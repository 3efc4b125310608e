#include "app/track_drawing.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "analysis/hough_lines.h"
#include "analysis/modes.h"

using analysis::RecordOf;
using analysis::ResultKind;
using rectangulos::Track;
using rectangulos::TrackedFrame;
using rectangulos::TrackState;

namespace {

constexpr int kThickness = 2;
// Dashes of lost tracks: drawn, then left out, in pixels along the outline.
constexpr double kDash = 10;
constexpr double kGap = 7;
// Sub-pixel corners are drawn to a sixteenth of a pixel.
constexpr int kShift = 4;

cv::Point Fixed(const cv::Point2d& point) {
  return cv::Point(cvRound(point.x * (1 << kShift)), cvRound(point.y * (1 << kShift)));
}

void Solid(cv::Mat& image, cv::Point2d from, cv::Point2d to, const cv::Scalar& colour) {
  cv::line(image, Fixed(from), Fixed(to), colour, kThickness, cv::LINE_AA, kShift);
}

// A dashed line from one point to another, the pattern going on from offset along the outline;
// the offset after it.
double Dashed(cv::Mat& image, cv::Point2d from, cv::Point2d to, const cv::Scalar& colour,
              double offset) {
  const double length = std::hypot(to.x - from.x, to.y - from.y);
  if (length <= 0) return offset;
  const cv::Point2d step = (to - from) / length;
  double at = 0;
  while (at < length) {
    const double phase = std::fmod(offset + at, kDash + kGap);
    const double left = phase < kDash ? kDash - phase : kDash + kGap - phase;
    const double until = std::min(length, at + left);
    if (phase < kDash) Solid(image, from + step * at, from + step * until, colour);
    at = until;
  }
  return offset + length;
}

void Outline(cv::Mat& image, const std::vector<cv::Point2d>& points, bool closed, bool dashed,
             const cv::Scalar& colour) {
  double offset = 0;
  const size_t sides = closed ? points.size() : points.size() - 1;
  for (size_t i = 0; i < sides; ++i) {
    const cv::Point2d& from = points[i];
    const cv::Point2d& to = points[(i + 1) % points.size()];
    if (dashed) {
      offset = Dashed(image, from, to, colour, offset);
    } else {
      Solid(image, from, to, colour);
    }
  }
}

// The id, centred on at and kept inside the image, on a dark edge so that it reads on any
// background; moved a line down or up, the nearest free, off the ids already written in taken,
// which tracks of one place would otherwise have on top of each other.
void Label(cv::Mat& image, std::int64_t id, cv::Point2d at, const cv::Scalar& colour,
           std::vector<cv::Rect>& taken) {
  const std::string text = std::to_string(id);
  constexpr int kFont = cv::FONT_HERSHEY_SIMPLEX;
  constexpr double kScale = 0.6;
  int baseline = 0;
  const cv::Size size = cv::getTextSize(text, kFont, kScale, kThickness, &baseline);
  const int x = std::clamp(cvRound(at.x) - size.width / 2, 2, std::max(2, image.cols - size.width));
  const int lowest = std::max(size.height + 2, image.rows - 2);
  int y = std::clamp(cvRound(at.y) + size.height / 2, size.height + 2, lowest);
  const int line = size.height + 6;
  const auto box = [&](int at_y) {
    return cv::Rect(x - 2, at_y - size.height - 2, size.width + 4, line);
  };
  const auto clashes = [&](int at_y) {
    return std::any_of(taken.begin(), taken.end(),
                       [&](const cv::Rect& other) { return (other & box(at_y)).area() > 0; });
  };
  // Below, above, two below, two above…: each id drawn blocks two places at most, so one of
  // these is free where the image is tall enough.
  const int wanted = y;
  for (int step = 1; step <= 2 * static_cast<int>(taken.size()) && clashes(y); ++step) {
    const int lines = (step + 1) / 2 * (step % 2 == 1 ? 1 : -1);
    y = std::clamp(wanted + lines * line, size.height + 2, lowest);
  }
  taken.push_back(box(y));
  cv::putText(image, text, {x, y}, kFont, kScale, cv::Scalar(0, 0, 0), kThickness + 2, cv::LINE_AA);
  cv::putText(image, text, {x, y}, kFont, kScale, colour, kThickness, cv::LINE_AA);
}

// The part of a line inside the image, or none.
bool LineInImage(const cv::Vec2f& line, cv::Size size, cv::Point2d& from, cv::Point2d& to) {
  const auto [a, b] = analysis::LineEndPoints(line[0], line[1]);
  cv::Point pa = a, pb = b;
  if (!cv::clipLine(size, pa, pb)) return false;
  from = pa;
  to = pb;
  return true;
}

void DrawTrack(const Track& track, ResultKind kind, cv::Mat& image, std::vector<cv::Rect>& labels) {
  const cv::Scalar colour = TrackColour(track.id);
  const bool dashed = track.state == TrackState::kLost;
  std::vector<cv::Point2d> points;
  switch (kind) {
    case ResultKind::kQuadrilaterals:
      for (const cv::Point2f& corner : track.corners) points.emplace_back(corner);
      Outline(image, points, true, dashed, colour);
      break;
    case ResultKind::kSegments:
      points = {{track.segment[0], track.segment[1]}, {track.segment[2], track.segment[3]}};
      Outline(image, points, false, dashed, colour);
      break;
    case ResultKind::kLines: {
      cv::Point2d from, to;
      if (!LineInImage(track.line, image.size(), from, to)) return;
      points = {from, to};
      Outline(image, points, false, dashed, colour);
      break;
    }
  }
  cv::Point2d middle;
  for (const cv::Point2d& point : points) middle += point / static_cast<double>(points.size());
  Label(image, track.id, middle, colour, labels);
}

}  // namespace

cv::Scalar TrackColour(std::int64_t id) {
  // BGR; hues (degrees) 33, 52, 219, 240 (pale), 275, 300 and 327: at least 33 from red (0),
  // green (120) and cyan (180).
  static const cv::Scalar kColours[] = {
      {0, 140, 255}, {255, 0, 150}, {0, 220, 255},   {255, 0, 255},
      {255, 90, 0},  {140, 0, 255}, {255, 150, 150},
  };
  constexpr std::int64_t kCount = static_cast<std::int64_t>(std::size(kColours));
  return kColours[((id % kCount) + kCount) % kCount];
}

void DrawTracks(const TrackedFrame& tracked, cv::Mat& image) {
  if (image.empty()) return;
  const ResultKind kind = RecordOf(tracked.mode).result;
  std::vector<cv::Rect> labels;
  for (const Track& track : tracked.tracks) DrawTrack(track, kind, image, labels);
}
