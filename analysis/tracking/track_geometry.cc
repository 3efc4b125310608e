#include "analysis/tracking/track_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

using rectangulos::FrameAnalysis;
using rectangulos::Track;
using rectangulos::TrackerSettings;

namespace analysis {
namespace {

// The length of (x, y); std::hypot's care against overflow is not needed for pixels, and
// costs.
double Length(double x, double y) { return std::sqrt(x * x + y * y); }

double SquaredDistance(const Coordinates& a, const Coordinates& b, int count) {
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return sum;
}

// The rectangle turned so that its corner k comes first.
Coordinates Turned(const Coordinates& corners, int k) {
  Coordinates turned;
  for (int i = 0; i < 8; ++i) turned[i] = corners[(i + 2 * k) % 8];
  return turned;
}

Coordinates Swapped(const Coordinates& segment) {
  return Coordinates(segment[2], segment[3], segment[0], segment[1], 0, 0, 0, 0);
}

// Each corner of a within tolerance of some corner of b: DistinctQuadrilaterals' test.
bool CornersNear(const Corners& a, const Corners& b, double tolerance) {
  return std::all_of(a.begin(), a.end(), [&](const cv::Point2d& corner) {
    return std::any_of(b.begin(), b.end(), [&](const cv::Point2d& other) {
      return cv::norm(corner - other) <= tolerance;
    });
  });
}

cv::Rect2d BoxOfPoints(const Coordinates& c, int count) {
  double left = c[0], right = c[0], top = c[1], bottom = c[1];
  for (int i = 2; i < count; i += 2) {
    left = std::min(left, c[i]);
    right = std::max(right, c[i]);
    top = std::min(top, c[i + 1]);
    bottom = std::max(bottom, c[i + 1]);
  }
  return cv::Rect2d(left, top, right - left, bottom - top);
}

}  // namespace

Corners CornersOf(const Coordinates& c) {
  return {{{c[0], c[1]}, {c[2], c[3]}, {c[4], c[5]}, {c[6], c[7]}}};
}

Coordinates CoordinatesOf(const Corners& k) {
  return Coordinates(k[0].x, k[0].y, k[1].x, k[1].y, k[2].x, k[2].y, k[3].x, k[3].y);
}

Corners Clockwise(const cv::Point* quad) {
  Corners corners;
  for (int i = 0; i < 4; ++i) corners[i] = cv::Point2d(quad[i]);
  // With y down, a positive shoelace sum is clockwise on the screen.
  double twice_area = 0;
  for (int i = 0; i < 4; ++i) twice_area += corners[i].cross(corners[(i + 1) % 4]);
  if (twice_area < 0) std::reverse(corners.begin() + 1, corners.end());
  int first = 0;
  for (int i = 1; i < 4; ++i) {
    if (corners[i].x + corners[i].y < corners[first].x + corners[first].y) first = i;
  }
  std::rotate(corners.begin(), corners.begin() + first, corners.end());
  return corners;
}

int FirstCorner(const Corners& corners, int current) {
  int smallest = 0;
  double perimeter = 0;
  for (int i = 0; i < 4; ++i) {
    const cv::Point2d& c = corners[i];
    if (c.x + c.y < corners[smallest].x + corners[smallest].y) smallest = i;
    perimeter += cv::norm(c - corners[(i + 1) % 4]);
  }
  if (current < 0 || current > 3) return smallest;
  const auto sum = [&](int i) { return corners[i].x + corners[i].y; };
  return sum(current) - sum(smallest) <= perimeter / 40 ? current : smallest;
}

TrackGeometry::TrackGeometry(ResultKind kind, const TrackerSettings& settings)
    : kind_(kind),
      gate_(kind == ResultKind::kLines ? settings.line_gate_rho : settings.gate_distance),
      duplicate_distance_(settings.duplicate_distance),
      line_duplicate_rho_(settings.line_duplicate_rho),
      line_duplicate_theta_(settings.line_duplicate_theta),
      duplicate_margin_(settings.duplicate_distance),
      theta_scale_(settings.line_gate_rho / settings.line_gate_theta) {
  if (kind == ResultKind::kLines) {
    duplicate_margin_ = std::max(line_duplicate_rho_, line_duplicate_theta_ * theta_scale_);
  }
}

int TrackGeometry::CoordinateCount() const {
  switch (kind_) {
    case ResultKind::kQuadrilaterals:
      return 8;
    case ResultKind::kLines:
      return 2;
    case ResultKind::kSegments:
      return 4;
  }
  return 8;
}

Coordinates TrackGeometry::Finding(const FrameAnalysis& found, int i) const {
  switch (kind_) {
    case ResultKind::kQuadrilaterals:
      return CoordinatesOf(Clockwise(&found.quads[4 * static_cast<size_t>(i)]));
    case ResultKind::kLines: {
      const cv::Vec2f& line = found.lines[i];
      return Normalised(Coordinates(line[0], line[1] * theta_scale_, 0, 0, 0, 0, 0, 0));
    }
    case ResultKind::kSegments: {
      const cv::Vec4i& s = found.segments[i];
      return Coordinates(s[0], s[1], s[2], s[3], 0, 0, 0, 0);
    }
  }
  return Coordinates();
}

Coordinates TrackGeometry::Aligned(const Coordinates& found, const Coordinates& reference) const {
  switch (kind_) {
    case ResultKind::kQuadrilaterals: {
      int best = 0;
      double nearest = std::numeric_limits<double>::infinity();
      for (int k = 0; k < 4; ++k) {
        const double d = SquaredDistance(Turned(found, k), reference, 8);
        if (d < nearest) nearest = d, best = k;
      }
      return Turned(found, best);
    }
    case ResultKind::kLines: {
      const double half_turn = HalfTurn();
      const Coordinates writings[] = {
          found, Coordinates(-found[0], found[1] - half_turn, 0, 0, 0, 0, 0, 0),
          Coordinates(-found[0], found[1] + half_turn, 0, 0, 0, 0, 0, 0)};
      const Coordinates* best = &writings[0];
      for (const Coordinates& w : writings) {
        if (Distance(w, reference) < Distance(*best, reference)) best = &w;
      }
      return *best;
    }
    case ResultKind::kSegments: {
      const Coordinates swapped = Swapped(found);
      return SquaredDistance(swapped, reference, 4) < SquaredDistance(found, reference, 4) ? swapped
                                                                                           : found;
    }
  }
  return found;
}

double TrackGeometry::Distance(const Coordinates& a, const Coordinates& b, unsigned cut) const {
  if (kind_ == ResultKind::kLines) {
    return std::max(std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]));
  }
  const int points = kind_ == ResultKind::kQuadrilaterals ? 4 : 2;
  double sum = 0;
  int counted = 0;
  for (int k = 0; k < points; ++k) {
    if (cut >> k & 1) continue;
    sum += Length(a[2 * k] - b[2 * k], a[2 * k + 1] - b[2 * k + 1]), ++counted;
  }
  return sum / counted;
}

double TrackGeometry::Farthest(const Coordinates& a, const Coordinates& b, unsigned cut) const {
  if (kind_ == ResultKind::kLines) return Distance(a, b);
  const int points = kind_ == ResultKind::kQuadrilaterals ? 4 : 2;
  double farthest = 0;
  for (int k = 0; k < points; ++k) {
    if (cut >> k & 1) continue;
    farthest = std::max(farthest, Length(a[2 * k] - b[2 * k], a[2 * k + 1] - b[2 * k + 1]));
  }
  return farthest;
}

double TrackGeometry::Gate(double innovation_variance) const {
  // Three standard deviations of the prediction's error, once that exceeds the settings' gate,
  // up to three times that: beyond it a lost track would take other objects' findings sooner
  // than find its own.
  return std::clamp(3 * std::sqrt(innovation_variance), gate_, 3 * gate_);
}

bool TrackGeometry::Duplicates(const Coordinates& a, const Coordinates& b) const {
  switch (kind_) {
    case ResultKind::kQuadrilaterals: {
      const Corners ca = CornersOf(a), cb = CornersOf(b);
      return CornersNear(ca, cb, duplicate_distance_) && CornersNear(cb, ca, duplicate_distance_);
    }
    case ResultKind::kLines:
      return std::fabs(a[0] - b[0]) <= line_duplicate_rho_ &&
             std::fabs(a[1] - b[1]) <= line_duplicate_theta_ * theta_scale_;
    case ResultKind::kSegments:
      return Length(a[0] - b[0], a[1] - b[1]) <= duplicate_distance_ &&
             Length(a[2] - b[2], a[3] - b[3]) <= duplicate_distance_;
  }
  return false;
}

cv::Rect2d TrackGeometry::Box(const Coordinates& c) const {
  switch (kind_) {
    case ResultKind::kQuadrilaterals:
      return BoxOfPoints(c, 8);
    case ResultKind::kLines:
      // A line and its other writing lie a half turn apart: no box holds both, so every pair
      // of lines is compared.
      return cv::Rect2d(-1e300, -1e300, 2e300, 2e300);
    case ResultKind::kSegments:
      return BoxOfPoints(c, 4);
  }
  return cv::Rect2d();
}

double TrackGeometry::LeastDistance(const Coordinates& a, const Coordinates& b) const {
  const int points = kind_ == ResultKind::kQuadrilaterals ? 4 : 2;
  if (kind_ == ResultKind::kLines) return 0;
  // The mean of the points' distances is at least the distance of their means.
  double dx = 0, dy = 0;
  for (int i = 0; i < 2 * points; i += 2) dx += a[i] - b[i], dy += a[i + 1] - b[i + 1];
  return Length(dx, dy) / points;
}

bool TrackGeometry::Outside(const Coordinates& c, cv::Size frame) const {
  if (frame.empty()) return false;
  // The frame's pixels cover -1/2 to width - 1/2 and -1/2 to height - 1/2.
  const cv::Rect2d area(-0.5, -0.5, frame.width, frame.height);
  switch (kind_) {
    case ResultKind::kQuadrilaterals:
    case ResultKind::kSegments: {
      const cv::Rect2d box = Box(c);
      return box.x > area.br().x || box.br().x < area.x || box.y > area.br().y ||
             box.br().y < area.y;
    }
    case ResultKind::kLines: {
      // The line x cos(theta) + y sin(theta) = rho misses the frame when rho is beyond that
      // sum at every corner.
      const double theta = c[1] / theta_scale_, cosine = std::cos(theta), sine = std::sin(theta);
      double low = std::numeric_limits<double>::infinity(), high = -low;
      for (const cv::Point2d corner : {area.tl(), cv::Point2d(area.br().x, area.y), area.br(),
                                       cv::Point2d(area.x, area.br().y)}) {
        const double v = corner.x * cosine + corner.y * sine;
        low = std::min(low, v), high = std::max(high, v);
      }
      return c[0] < low || c[0] > high;
    }
  }
  return false;
}

void TrackGeometry::Normalise(MotionFilter& filter) const {
  if (kind_ != ResultKind::kLines) return;
  const double half_turn = HalfTurn();
  const double turns = std::floor(filter.position()[1] / half_turn);
  if (turns == 0 || !std::isfinite(turns)) return;
  filter.Shift(1, -turns * half_turn);
  if (std::fmod(turns, 2) != 0) filter.Negate(0);
}

Coordinates TrackGeometry::Normalised(const Coordinates& c) const {
  if (kind_ != ResultKind::kLines) return c;
  Coordinates n = c;
  const double half_turn = HalfTurn();
  // Each half turn taken off negates rho.
  const double turns = std::floor(n[1] / half_turn);
  n[1] = std::clamp(n[1] - turns * half_turn, 0.0, half_turn);
  if (std::fmod(turns, 2) != 0) n[0] = -n[0];
  if (n[1] == half_turn) n[1] = 0, n[0] = -n[0];
  return n;
}

unsigned TrackGeometry::CutPoints(const Coordinates& c, cv::Size frame) const {
  if (kind_ == ResultKind::kLines || frame.empty()) return 0;
  const int points = kind_ == ResultKind::kQuadrilaterals ? 4 : 2;
  // A contour cut off by the border runs along its outermost pixels, one or two in.
  constexpr double kBorder = 2;
  unsigned cut = 0;
  for (int k = 0; k < points; ++k) {
    const double x = c[2 * k], y = c[2 * k + 1];
    if (x <= kBorder || y <= kBorder || x >= frame.width - 1 - kBorder ||
        y >= frame.height - 1 - kBorder) {
      cut |= 1u << k;
    }
  }
  return cut == (1u << points) - 1 ? 0 : cut;
}

void TrackGeometry::FollowCutCorners(unsigned cut, MotionFilter& filter) const {
  if (cut == 0) return;
  const int points = kind_ == ResultKind::kQuadrilaterals ? 4 : 2;
  double vx = 0, vy = 0;
  int whole = 0;
  for (int k = 0; k < points; ++k) {
    if (cut >> k & 1) continue;
    vx += filter.velocity()[2 * k], vy += filter.velocity()[2 * k + 1], ++whole;
  }
  for (int k = 0; k < points; ++k) {
    if (!(cut >> k & 1)) continue;
    filter.SetVelocity(2 * k, vx / whole);
    filter.SetVelocity(2 * k + 1, vy / whole);
  }
}

void TrackGeometry::Report(const Coordinates& c, int first_corner, Track& t) const {
  switch (kind_) {
    case ResultKind::kQuadrilaterals:
      for (int k = 0; k < 4; ++k) {
        const int i = 2 * ((first_corner + k) % 4);
        t.corners[k] = cv::Point2f(static_cast<float>(c[i]), static_cast<float>(c[i + 1]));
      }
      return;
    case ResultKind::kLines: {
      const Coordinates n = Normalised(c);
      float rho = static_cast<float>(n[0]), theta = static_cast<float>(n[1] / theta_scale_);
      // Just under pi may round up to it in single precision: that is theta 0, rho negated.
      if (theta >= static_cast<float>(CV_PI)) theta = 0, rho = -rho;
      t.line = cv::Vec2f(rho, theta);
      return;
    }
    case ResultKind::kSegments:
      t.segment = cv::Vec4f(static_cast<float>(c[0]), static_cast<float>(c[1]),
                            static_cast<float>(c[2]), static_cast<float>(c[3]));
      return;
  }
}

}  // namespace analysis
