#include "analysis/tracking/edge_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace analysis {
namespace {

constexpr double kStep = 0.5;
constexpr int kProfile = static_cast<int>(2 * kEdgeSearch / kStep) + 1;
// An edge lower than this (grey levels) is noise, not a side.
constexpr double kMinStep = 12;

// The frame's grey level (ITU-R BT.601 weights) at a point, interpolated between pixels, the
// border repeated outside.
double Grey(const cv::Mat& frame, cv::Point2d p) {
  const double x = std::clamp(p.x, 0.0, frame.cols - 1.0);
  const double y = std::clamp(p.y, 0.0, frame.rows - 1.0);
  const int x0 = std::min(static_cast<int>(x), frame.cols - 2);
  const int y0 = std::min(static_cast<int>(y), frame.rows - 2);
  const double fx = x - x0, fy = y - y0;
  const auto grey = [&](int r, int c) {
    const cv::Vec3b& bgr = frame.at<cv::Vec3b>(r, c);
    return 0.114 * bgr[0] + 0.587 * bgr[1] + 0.299 * bgr[2];
  };
  return (1 - fy) * ((1 - fx) * grey(y0, x0) + fx * grey(y0, x0 + 1)) +
         fy * ((1 - fx) * grey(y0 + 1, x0) + fx * grey(y0 + 1, x0 + 1));
}

// Where, across a side, one of its points finds the edge.
struct EdgePoint {
  double along;      // 0 at the side's start, 1 at its end
  double across;     // the edge's offset along the side's normal, pixels
  double sharpness;  // steepest slope over the step's height
};

// The steepest edge on the profile across the side at p, if it is inside the profile and high
// enough.
std::optional<EdgePoint> EdgeAcross(const cv::Mat& frame, cv::Point2d p, cv::Point2d normal,
                                    double along) {
  double v[kProfile];
  for (int j = 0; j < kProfile; ++j) v[j] = Grey(frame, p + normal * (-kEdgeSearch + j * kStep));
  double slope[kProfile] = {};
  int steepest = 1;
  for (int j = 1; j + 1 < kProfile; ++j) {
    slope[j] = std::fabs(v[j + 1] - v[j - 1]) / (2 * kStep);
    if (slope[j] > slope[steepest]) steepest = j;
  }
  const double step = std::fabs((v[0] + v[1]) - (v[kProfile - 2] + v[kProfile - 1])) / 2;
  if (steepest == 1 || steepest == kProfile - 2 || step < kMinStep) return std::nullopt;
  // The centre of the slope about its peak, a pixel either way: the middle of the step however
  // wide it is spread.
  double weight = 0, moment = 0;
  for (int j = std::max(1, steepest - 2); j <= std::min(kProfile - 2, steepest + 2); ++j) {
    weight += slope[j], moment += slope[j] * j;
  }
  return EdgePoint{along, -kEdgeSearch + moment / weight * kStep, slope[steepest] / step};
}

// A side fitted as across = offset + tilt (along - 1/2), by least squares, twice: the second
// time without the points more than a pixel off the first fit.
struct FittedSide {
  double offset, tilt;
};

std::optional<FittedSide> FitLine(const std::vector<EdgePoint>& points, int needed) {
  FittedSide side{0, 0};
  std::vector<char> kept(points.size(), 1);
  for (int pass = 0; pass < 2; ++pass) {
    double n = 0, su = 0, sa = 0, suu = 0, sua = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      if (pass == 1)
        kept[i] =
            std::fabs(points[i].across - side.offset - side.tilt * (points[i].along - 0.5)) <= 1;
      if (!kept[i]) continue;
      const double u = points[i].along - 0.5, a = points[i].across;
      n += 1, su += u, sa += a, suu += u * u, sua += u * a;
    }
    const double determinant = n * suu - su * su;
    if (n < needed || determinant <= 1e-12) return std::nullopt;
    side = {(sa * suu - su * sua) / determinant, (n * sua - su * sa) / determinant};
  }
  return side;
}

// The fitted line of the side from a to b: a point on it and its direction.
struct Line {
  cv::Point2d point, direction;
};

std::optional<Line> FitSide(const cv::Mat& frame, cv::Point2d a, cv::Point2d b,
                            std::vector<double>& sharpness) {
  const cv::Point2d d = b - a;
  const double length = std::hypot(d.x, d.y);
  if (length < 12) return std::nullopt;
  const cv::Point2d normal(-d.y / length, d.x / length);
  // Points along the middle 70 % of the side, clear of the corners' other side.
  const int count = std::clamp(static_cast<int>(length / 6), 6, 24);
  std::vector<EdgePoint> points;
  for (int k = 0; k < count; ++k) {
    const double along = 0.15 + 0.7 * (k + 0.5) / count;
    if (const auto point = EdgeAcross(frame, a + d * along, normal, along))
      points.push_back(*point);
  }
  const std::optional<FittedSide> fitted = FitLine(points, (count + 1) / 2);
  if (!fitted) return std::nullopt;
  for (const EdgePoint& p : points) sharpness.push_back(p.sharpness);
  const cv::Point2d start = a + normal * (fitted->offset - fitted->tilt / 2);
  const cv::Point2d end = b + normal * (fitted->offset + fitted->tilt / 2);
  return Line{start, end - start};
}

std::optional<cv::Point2d> Intersection(const Line& p, const Line& q) {
  const double cross = p.direction.cross(q.direction);
  if (std::fabs(cross) < 1e-9 * cv::norm(p.direction) * cv::norm(q.direction)) {
    return std::nullopt;
  }
  const double t = (q.point - p.point).cross(q.direction) / cross;
  return p.point + p.direction * t;
}

double Median(std::vector<double> values) {
  const auto middle = values.begin() + values.size() / 2;
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace

EdgeFit FitEdges(const cv::Mat& frame, const Corners& corners) {
  EdgeFit fit{corners, false, 0};
  const bool finite = std::all_of(corners.begin(), corners.end(), [](const cv::Point2d& c) {
    return std::isfinite(c.x) && std::isfinite(c.y);
  });
  if (frame.cols < 2 || frame.rows < 2 || !finite) return fit;
  std::vector<double> sharpness;
  Line sides[4];
  for (int i = 0; i < 4; ++i) {
    const std::optional<Line> side = FitSide(frame, corners[i], corners[(i + 1) % 4], sharpness);
    if (!side) return fit;
    sides[i] = *side;
  }
  Corners fitted;
  for (int i = 0; i < 4; ++i) {
    const std::optional<cv::Point2d> corner = Intersection(sides[(i + 3) % 4], sides[i]);
    if (!corner || cv::norm(*corner - corners[i]) > 1.5 * kEdgeSearch) return fit;
    fitted[i] = *corner;
  }
  return {fitted, true, Median(sharpness)};
}

}  // namespace analysis
