#include "testing/sheet_clips.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>
#include <stdexcept>

namespace {

using Corners = std::array<cv::Point2d, 4>;

// How much of the light under a sheet its shadow takes, and how far down and right it falls.
constexpr double kShadowDepth = 0.35;
const cv::Point2d kShadowOffset(3, 4);

// A printed page seen face on: paper a little off white, margins, lines of words of a dark
// ink, a heading, softened as print is.
cv::Mat Page(cv::Size size, cv::RNG& rng) {
  const double paper = rng.uniform(0.9, 1.0);
  cv::Mat page(size, CV_8UC3, cv::Scalar(228 * paper, 234 * paper, 238 * paper));
  const double margin = 0.1 * size.width, line = std::max(2.0, size.height / 45.0);
  const double spacing = size.height / 22.0;
  const int ink = rng.uniform(40, 90);
  for (double y = 0.12 * size.height; y + line < 0.9 * size.height; y += spacing) {
    const bool heading = y < 0.13 * size.height;
    const double end =
        size.width - margin - (rng.uniform(0, 4) == 0 ? rng.uniform(0.1, 0.5) * size.width : 0);
    for (double x = margin; x < end;) {
      const double word = size.width * rng.uniform(0.03, heading ? 0.25 : 0.12);
      cv::rectangle(page, cv::Rect2d(x, y, std::min(word, end - x), heading ? 2 * line : line),
                    cv::Scalar(ink, ink, ink + 10), cv::FILLED);
      x += word + size.width * 0.025;
    }
    if (heading) y += spacing;
  }
  cv::GaussianBlur(page, page, cv::Size(), 0.7);
  return page;
}

// The sheet's corners, top-left, top-right, bottom-right, bottom-left of the page (clockwise
// on the screen), at its centre and turn, without the shake: the page leaning back about its
// horizontal axis, turned in the image's plane, at the distance where facing the camera it would
// have its size, seen by the scene's camera.
Corners PageCorners(const SheetScene& scene, const SheetPath& path, cv::Point2d centre,
                    double angle) {
  const double focal =
      scene.focal > 0 ? scene.focal : std::hypot(scene.size.width, scene.size.height);
  const cv::Point2d principal(scene.size.width / 2.0, scene.size.height / 2.0);
  const double lean = path.lean * CV_PI / 180, turn = angle * CV_PI / 180;
  const cv::Matx33d leaning(1, 0, 0, 0, std::cos(lean), -std::sin(lean), 0, std::sin(lean),
                            std::cos(lean));
  const cv::Matx33d turning(std::cos(turn), -std::sin(turn), 0, std::sin(turn), std::cos(turn), 0,
                            0, 0, 1);
  const cv::Vec3d middle((centre.x - principal.x), (centre.y - principal.y), focal);
  const double w = path.size.width / 2, h = path.size.height / 2;
  const cv::Vec3d local[] = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
  Corners corners;
  for (int i = 0; i < 4; ++i) {
    const cv::Vec3d p = turning * leaning * local[i] + middle;
    corners[i] = principal + cv::Point2d(p[0], p[1]) * (focal / p[2]);
  }
  return corners;
}

// The sheet's centre and turn at frame index, if it is in the scene then.
bool Pose(const SheetPath& path, int index, cv::Point2d& centre, double& angle) {
  if (path.keys.empty() || index < path.keys.front().frame || index > path.keys.back().frame) {
    return false;
  }
  size_t k = 0;
  while (k + 1 < path.keys.size() && path.keys[k + 1].frame < index) ++k;
  const SheetKey& a = path.keys[k];
  const SheetKey& b = k + 1 < path.keys.size() ? path.keys[k + 1] : a;
  const double t = b.frame == a.frame ? 0 : double(index - a.frame) / (b.frame - a.frame);
  centre = a.centre + (b.centre - a.centre) * t;
  angle = a.angle + (b.angle - a.angle) * t;
  return true;
}

bool Hidden(const SheetPath& path, int index) {
  return std::any_of(path.hidden.begin(), path.hidden.end(),
                     [&](const cv::Range& r) { return index >= r.start && index < r.end; });
}

// The camera's shake at frame index: two slow sways of phases set by the seed.
cv::Point2d Shake(const SheetScene& scene, int index) {
  cv::RNG rng(scene.seed * 7919 + 17);
  const double phases[] = {rng.uniform(0.0, 2 * CV_PI), rng.uniform(0.0, 2 * CV_PI),
                           rng.uniform(0.0, 2 * CV_PI), rng.uniform(0.0, 2 * CV_PI)};
  const auto sway = [&](int p) {
    return 0.6 * std::sin(2 * CV_PI * index / 41 + phases[p]) +
           0.4 * std::sin(2 * CV_PI * index / 17 + phases[p + 1]);
  };
  return cv::Point2d(sway(0), sway(2)) * scene.shake;
}

Corners StartingTopLeft(Corners corners) {
  int first = 0;
  for (int i = 1; i < 4; ++i) {
    if (corners[i].x + corners[i].y < corners[first].x + corners[first].y) first = i;
  }
  std::rotate(corners.begin(), corners.begin() + first, corners.end());
  return corners;
}

bool Inside(const Corners& corners, cv::Size size) {
  return std::all_of(corners.begin(), corners.end(), [&](const cv::Point2d& c) {
    return c.x >= 0 && c.y >= 0 && c.x <= size.width - 1 && c.y <= size.height - 1;
  });
}

// Lays page over image (CV_32FC3) with its corners at corners, with its shadow.
void LaySheet(const cv::Mat& page, const Corners& corners, cv::Mat& image) {
  const float w = static_cast<float>(page.cols), h = static_cast<float>(page.rows);
  const std::vector<cv::Point2f> from{
      {-0.5f, -0.5f}, {w - 0.5f, -0.5f}, {w - 0.5f, h - 0.5f}, {-0.5f, h - 0.5f}};
  std::vector<cv::Point2f> to;
  for (const cv::Point2d& c : corners) to.emplace_back(c);
  const cv::Mat homography = cv::getPerspectiveTransform(from, to);
  cv::Mat paper, coverage, shadow;
  cv::Mat page32;
  page.convertTo(page32, CV_32FC3);
  cv::warpPerspective(page32, paper, homography, image.size(), cv::INTER_LINEAR,
                      cv::BORDER_CONSTANT);
  cv::warpPerspective(cv::Mat(page.size(), CV_32F, cv::Scalar(1)), coverage, homography,
                      image.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
  const cv::Matx23d shift(1, 0, kShadowOffset.x, 0, 1, kShadowOffset.y);
  cv::warpAffine(coverage, shadow, shift, image.size());
  cv::GaussianBlur(shadow, shadow, cv::Size(), 3);
  cv::Mat keep = 1 - kShadowDepth * shadow, covered;
  cv::cvtColor(keep, keep, cv::COLOR_GRAY2BGR);
  cv::cvtColor(coverage, covered, cv::COLOR_GRAY2BGR);
  image = image.mul(keep);
  image = image.mul(cv::Scalar::all(1) - covered) + paper.mul(covered);
}

// A hand laid over a sheet, reaching in from the bottom of the frame: its palm covers the
// middle of every side, so that the sheet's outline is broken all round, its corners showing.
void LayHand(cv::Size2d sheet, cv::Point2d centre, double angle, cv::Mat& image) {
  cv::Mat hand(image.size(), CV_32F, cv::Scalar(0));
  const cv::Size axes(static_cast<int>(0.56 * sheet.width), static_cast<int>(0.56 * sheet.height));
  cv::ellipse(hand, centre, axes, angle, 0, 360, cv::Scalar(1), cv::FILLED, cv::LINE_AA);
  cv::line(hand, centre, cv::Point2d(centre.x + 0.3 * image.cols, image.rows + 50), cv::Scalar(1),
           static_cast<int>(0.45 * sheet.width), cv::LINE_AA);
  cv::GaussianBlur(hand, hand, cv::Size(), 1.5);
  cv::Mat cover;
  cv::cvtColor(hand, cover, cv::COLOR_GRAY2BGR);
  const cv::Scalar skin(105, 135, 185);
  image = image.mul(cv::Scalar::all(1) - cover) + cover.mul(skin);
}

std::string Number(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.setf(std::ios::fixed);
  out.precision(3);
  out << value;
  return out.str();
}

}  // namespace

SheetClip::SheetClip(SheetScene scene) : scene_(std::move(scene)) {
  const std::string path = std::string(RECTANGULOS_MEDIA_DIR) + "/" + scene_.background;
  const cv::Mat photo = cv::imread(path);
  if (photo.empty()) throw std::runtime_error("cannot read " + path);
  cv::resize(photo, background_, scene_.size, 0, 0, cv::INTER_AREA);
  cv::RNG rng(scene_.seed);
  for (const SheetPath& sheet : scene_.sheets) {
    const cv::Size size(static_cast<int>(std::lround(sheet.size.width)),
                        static_cast<int>(std::lround(sheet.size.height)));
    pages_.push_back(Page(size, rng));
  }
}

std::vector<TrueSheet> SheetClip::Truth(int index) const {
  std::vector<TrueSheet> truth;
  const cv::Point2d shake = Shake(scene_, index);
  for (size_t s = 0; s < scene_.sheets.size(); ++s) {
    const SheetPath& path = scene_.sheets[s];
    cv::Point2d centre, before;
    double angle, angle_before;
    if (!Pose(path, index, centre, angle)) continue;
    TrueSheet sheet;
    sheet.id = static_cast<int>(s) + 1;
    Corners corners = PageCorners(scene_, path, centre + shake, angle);
    sheet.corners = StartingTopLeft(corners);
    sheet.hidden = Hidden(path, index);
    sheet.inside = Inside(corners, scene_.size);
    sheet.still =
        Pose(path, index - 1, before, angle_before) && before == centre && angle_before == angle;
    truth.push_back(sheet);
  }
  return truth;
}

SheetFrame SheetClip::Frame(int index) const {
  SheetFrame frame{cv::Mat(), Truth(index)};
  const cv::Point2d shake = Shake(scene_, index);
  cv::Mat image;
  cv::warpAffine(background_, image, cv::Matx23d(1, 0, shake.x, 0, 1, shake.y), scene_.size,
                 cv::INTER_LINEAR, cv::BORDER_REFLECT_101);
  image.convertTo(image, CV_32FC3);
  for (size_t s = 0; s < scene_.sheets.size(); ++s) {
    const SheetPath& path = scene_.sheets[s];
    cv::Point2d centre;
    double angle;
    if (!Pose(path, index, centre, angle)) continue;
    LaySheet(pages_[s], PageCorners(scene_, path, centre + shake, angle), image);
  }
  for (const SheetPath& path : scene_.sheets) {
    cv::Point2d centre;
    double angle;
    if (Pose(path, index, centre, angle) && Hidden(path, index)) {
      LayHand(path.size, centre + shake, angle, image);
    }
  }
  cv::Mat noise(image.size(), CV_32FC3);
  cv::RNG(scene_.seed * 1000003 + static_cast<std::uint64_t>(index))
      .fill(noise, cv::RNG::NORMAL, 0, scene_.noise);
  image += noise;
  image.convertTo(frame.image, CV_8UC3);
  return frame;
}

std::string TruthJson(const SheetClip& clip) {
  const SheetScene& scene = clip.scene();
  std::string json = "{\"scene\":\"" + scene.name + "\",\"seed\":" + std::to_string(scene.seed) +
                     ",\"width\":" + std::to_string(scene.size.width) +
                     ",\"height\":" + std::to_string(scene.size.height) +
                     ",\"fps\":" + Number(scene.fps) + ",\"frames\":[";
  for (int i = 0; i < scene.frames; ++i) {
    json += std::string(i ? "," : "") + "\n{\"frame\":" + std::to_string(i) + ",\"sheets\":[";
    bool first = true;
    for (const TrueSheet& sheet : clip.Truth(i)) {
      json +=
          std::string(first ? "" : ",") + "{\"id\":" + std::to_string(sheet.id) + ",\"corners\":[";
      for (int k = 0; k < 4; ++k) {
        json += std::string(k ? "," : "") + "[" + Number(sheet.corners[k].x) + "," +
                Number(sheet.corners[k].y) + "]";
      }
      json += std::string("],\"hidden\":") + (sheet.hidden ? "true" : "false") +
              ",\"inside\":" + (sheet.inside ? "true" : "false") +
              ",\"still\":" + (sheet.still ? "true" : "false") + "}";
      first = false;
    }
    json += "]}";
  }
  return json + "\n]}\n";
}

namespace {

SheetScene Scene(const char* name, const char* background, int frames, std::uint64_t seed) {
  SheetScene scene;
  scene.name = name;
  scene.background = background;
  scene.frames = frames;
  scene.seed = seed;
  return scene;
}

}  // namespace

SheetScene SmallSheetScene(const std::string& name) {
  SheetScene scene;
  scene.name = name;
  scene.background = "raccoon_640x480.jpg";
  scene.size = cv::Size(320, 240);
  scene.frames = 70;
  scene.seed = 5;
  SheetPath still, crossing;
  still.size = {80, 110};
  still.keys = {{0, {110, 110}, 6}, {35, {110, 110}, 6}, {69, {200, 100}, 0}};
  still.hidden = {{8, 18}, {40, 52}};
  crossing.size = {70, 50};
  crossing.keys = {{0, {290, 190}, -4}, {69, {40, 195}, 3}};
  crossing.hidden = {{25, 33}};
  scene.sheets = {still, crossing};
  return scene;
}

std::vector<SheetScene> ScoredScenes(std::uint64_t seed) {
  SheetScene still = Scene("quieta", "chambord_castle_640x480.jpg", 180, seed);
  SheetPath page;
  page.keys = {{0, {230, 250}, 8}, {90, {230, 250}, 8}, {179, {360, 240}, 2}};
  page.hidden = {{20, 32}, {50, 65}, {75, 88}, {100, 112}, {140, 155}};
  still.sheets = {page};

  SheetScene crossing = Scene("cruce", "raccoon_640x480.jpg", 150, seed + 1);
  SheetPath rightwards, leftwards;
  rightwards.size = leftwards.size = {100, 141};
  rightwards.keys = {{0, {60, 170}, -6}, {149, {580, 185}, 4}};
  rightwards.hidden = {{8, 20}, {32, 45}, {105, 117}, {130, 142}};
  leftwards.lean = 30;
  leftwards.keys = {{0, {580, 290}, 5}, {149, {60, 280}, -3}};
  leftwards.hidden = {{15, 28}, {40, 52}, {100, 115}, {125, 137}};
  crossing.sheets = {rightwards, leftwards};

  SheetScene across = Scene("entra-sale", "lincoln_memorial_640x343.jpg", 290, seed + 2);
  SheetPath passing;
  passing.keys = {{0, {-110, 230}, -5}, {289, {755, 250}, 10}};
  passing.hidden = {{60, 72}, {88, 103}, {120, 135}, {155, 167}, {185, 200}};
  across.sheets = {passing};
  return {still, crossing, across};
}
