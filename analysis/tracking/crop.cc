#include "analysis/tracking/crop.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <stdexcept>
#include <vector>

#include "rectangulos/tracking.h"

using analysis::Corners;
using analysis::RectangleAspect;

namespace {

// Twice the signed area of the corners, positive when clockwise on the screen.
double TwiceArea(const Corners& c) {
  double sum = 0;
  for (int i = 0; i < 4; ++i) sum += c[i].cross(c[(i + 1) % 4]);
  return sum;
}

double FaceOnAspect(const Corners& c) {
  const double width = cv::norm(c[1] - c[0]) + cv::norm(c[2] - c[3]);
  const double height = cv::norm(c[3] - c[0]) + cv::norm(c[2] - c[1]);
  return width / height;
}

// The corners as the caller gave them, turned clockwise on the screen keeping the first.
Corners ClockwiseFromFirst(const std::array<cv::Point2f, 4>& given) {
  Corners c;
  for (int i = 0; i < 4; ++i) c[i] = cv::Point2d(given[i]);
  if (TwiceArea(c) < 0) std::swap(c[1], c[3]);
  return c;
}

void CheckCrop(const cv::Mat& frame, const Corners& corners, int longest_side) {
  if (frame.empty() || frame.depth() != CV_8U) {
    throw std::invalid_argument("el fotograma del recorte debe ser de 8 bits y no estar vacío");
  }
  for (const cv::Point2d& c : corners) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) {
      throw std::invalid_argument("las esquinas del recorte deben ser números finitos");
    }
  }
  if (!(TwiceArea(corners) > 0)) {
    throw std::invalid_argument("las esquinas del recorte no encierran ninguna superficie");
  }
  if (longest_side < 1) {
    throw std::invalid_argument("el lado mayor del recorte debe ser de 1 píxel o más");
  }
}

// Interpolating between neighbouring pixels, a crop made at under half the quadrilateral's size
// would skip pixels and alias: the part of the frame under it is first shrunk, averaging, to
// twice the crop's scale, and the corners moved with it.
cv::Mat Shrunk(const cv::Mat& frame, double scale, Corners& corners) {
  if (scale >= 0.5) return frame;
  // The corners' box, a pixel wider all round, within the frame: worked out in doubles, as
  // corners far outside it need not fit an int.
  double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
  for (const cv::Point2d& c : corners) {
    left = std::min(left, c.x), right = std::max(right, c.x);
    top = std::min(top, c.y), bottom = std::max(bottom, c.y);
  }
  const auto within = [](double v, int size) {
    return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(size)));
  };
  const int x0 = within(std::floor(left) - 1, frame.cols),
            x1 = within(std::ceil(right) + 2, frame.cols);
  const int y0 = within(std::floor(top) - 1, frame.rows),
            y1 = within(std::ceil(bottom) + 2, frame.rows);
  const cv::Rect box(x0, y0, x1 - x0, y1 - y0);
  if (box.empty()) return frame;
  const double factor = 2 * scale;
  cv::Mat shrunk;
  const cv::Size size(std::max(1, static_cast<int>(std::lround(box.width * factor))),
                      std::max(1, static_cast<int>(std::lround(box.height * factor))));
  cv::resize(frame(box), shrunk, size, 0, 0, cv::INTER_AREA);
  // A pixel centre x of the frame is at (x - box.x + 1/2) factor - 1/2 in the shrunk part.
  const double fx = static_cast<double>(shrunk.cols) / box.width;
  const double fy = static_cast<double>(shrunk.rows) / box.height;
  for (cv::Point2d& c : corners) {
    c = cv::Point2d((c.x - box.x + 0.5) * fx - 0.5, (c.y - box.y + 0.5) * fy - 0.5);
  }
  return shrunk;
}

}  // namespace

double analysis::RectangleAspect(const Corners& corners, cv::Point2d centre) {
  // The corners about the camera's centre as homogeneous points: m1, m2, m3, m4 the
  // rectangle's top-left, top-right, bottom-left and bottom-right.
  const auto point = [&](int i) {
    return cv::Vec3d(corners[i].x - centre.x, corners[i].y - centre.y, 1);
  };
  const cv::Vec3d m1 = point(0), m2 = point(1), m4 = point(2), m3 = point(3);
  // With the rectangle's corners at 0, w e1, h e2 and w e1 + h e2 in its plane, ki mi - m1
  // is the image of w e1 (i = 2) and of h e2 (i = 3) up to one scale, whence the focal length
  // (the two directions are at right angles) and w / h.
  const double k2 = m1.cross(m4).dot(m3) / m2.cross(m4).dot(m3);
  const double k3 = m1.cross(m4).dot(m2) / m3.cross(m4).dot(m2);
  const cv::Vec3d n2 = k2 * m2 - m1, n3 = k3 * m3 - m1;
  if (!std::isfinite(k2) || !std::isfinite(k3)) return FaceOnAspect(corners);
  // Where a pair of sides is parallel in the image, or nearly, the focal length cannot be told
  // from the corners: a camera whose focal length is the frame's diagonal (about 50 degrees
  // across it) is taken, which the proportions depend on little there.
  const double diagonal = 2 * cv::norm(centre);
  double focal_squared = -(n2[0] * n3[0] + n2[1] * n3[1]) / (n2[2] * n3[2]);
  if (!std::isfinite(focal_squared) || focal_squared < 0.09 * diagonal * diagonal ||
      focal_squared > 25 * diagonal * diagonal) {
    focal_squared = diagonal * diagonal;
  }
  const auto length_squared = [&](const cv::Vec3d& n) {
    return (n[0] * n[0] + n[1] * n[1]) / focal_squared + n[2] * n[2];
  };
  const double aspect = std::sqrt(length_squared(n2) / length_squared(n3));
  return std::isfinite(aspect) && aspect > 0 ? aspect : FaceOnAspect(corners);
}

cv::Mat rectangulos::Crop(const cv::Mat& frame, const std::array<cv::Point2f, 4>& given,
                          int longest_side) {
  const Corners corners = ClockwiseFromFirst(given);
  CheckCrop(frame, corners, longest_side);
  const double aspect = std::clamp(
      RectangleAspect(corners, cv::Point2d(frame.cols / 2.0, frame.rows / 2.0)), 1e-3, 1e3);
  // About as many pixels as the quadrilateral covers, and never more than twice the frame's
  // longest side on a side: beyond that a crop holds nothing more of the frame.
  const double area = TwiceArea(corners) / 2;
  const double limit = std::min<double>(longest_side, 2.0 * std::max(frame.cols, frame.rows));
  double height = std::sqrt(area / aspect), width = aspect * height;
  const double scale = std::min(1.0, limit / std::max(width, height));
  const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
  Corners from = corners;
  const cv::Mat source = Shrunk(frame, scale, from);
  // The crop's pixel areas onto the quadrilateral's: its corners at the outer corners of the
  // crop's corner pixels.
  const std::vector<cv::Point2f> to{
      {-0.5f, -0.5f}, {w - 0.5f, -0.5f}, {w - 0.5f, h - 0.5f}, {-0.5f, h - 0.5f}};
  std::vector<cv::Point2f> quad;
  for (const cv::Point2d& c : from) quad.emplace_back(c);
  cv::Mat crop;
  cv::warpPerspective(source, crop, cv::getPerspectiveTransform(quad, to), cv::Size(w, h),
                      cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
  return crop;
}
