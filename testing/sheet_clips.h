// Clips whose true rectangles are known, for the tracker's tests and its scorer: printed sheets
// (light pages with lines of text) laid over a photograph of media/ by a homography, each
// moving along a path of its own, hidden for some frames, entering and leaving the frame or
// crossing another, with a soft shadow, sensor noise and a little camera shake. Everything
// follows from the scene and its seed: the same scene gives the same frames, bit for bit. Frames
// are made one at a time, so a long clip never needs all of its frames in memory. A SheetClip
// is used by one thread at a time.
#ifndef TESTING_SHEET_CLIPS_H_
#define TESTING_SHEET_CLIPS_H_

#include <array>
#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

/// Where a sheet is at one frame of its path: its centre and its turn, in degrees clockwise on
/// the screen. Between two keys it moves evenly; before the first and after the last it is not
/// in the scene.
struct SheetKey {
  int frame;
  cv::Point2d centre;
  double angle = 0;
};

/// One sheet of a scene.
struct SheetPath {
  /// Width and height, in pixels, as it would be seen facing the camera, its centre where it
  /// is.
  cv::Size2d size{150, 212};
  /// How far the sheet leans back from facing the camera, top away, in degrees: it is seen in
  /// perspective, through the scene's camera.
  double lean = 20;
  std::vector<SheetKey> keys;
  /// Frames [start, end) in which the sheet is hidden: not drawn, as if covered.
  std::vector<cv::Range> hidden;
};

/// What a clip shows.
struct SheetScene {
  std::string name;
  /// A photograph of media/, scaled to the frame's size.
  std::string background;
  cv::Size size{640, 480};
  /// The camera's focal length, pixels; it looks through the frame's centre. 0: the frame's
  /// diagonal (about 53 degrees across it).
  double focal = 0;
  int frames = 0;
  double fps = 30;
  /// Drawn in this order, each over the ones before it.
  std::vector<SheetPath> sheets;
  /// The sensor noise's standard deviation, grey levels, and the camera shake's largest
  /// displacement, pixels.
  double noise = 6;
  double shake = 0.5;
  std::uint64_t seed = 1;
};

/// One sheet as it truly is in one frame.
struct TrueSheet {
  /// 1 for the scene's first sheet, 2 for its second, ...
  int id = 0;
  /// Its corners in frame coordinates, clockwise on the screen from the one of smallest x + y;
  /// some may lie outside the frame.
  std::array<cv::Point2d, 4> corners;
  bool hidden = false;
  /// All four corners inside the frame.
  bool inside = false;
  /// Not moving since the last frame, but for the camera's shake.
  bool still = false;
};

/// A frame of a clip and what is truly in it.
struct SheetFrame {
  /// 8-bit BGR.
  cv::Mat image;
  /// The sheets in the scene in this frame, hidden or not, in the scene's order.
  std::vector<TrueSheet> sheets;
};

/// Makes a scene's frames.
class SheetClip {
 public:
  /// Reads the background from media/; throws std::runtime_error when it cannot.
  explicit SheetClip(SheetScene scene);

  const SheetScene& scene() const { return scene_; }

  /// Frame index (0 to scene().frames - 1).
  SheetFrame Frame(int index) const;

  /// Where the sheets truly are in frame index, without making the image.
  std::vector<TrueSheet> Truth(int index) const;

 private:
  SheetScene scene_;
  cv::Mat background_;
  std::vector<cv::Mat> pages_;
};

/// A small clip for the tracker's tests, named name: 70 frames of 320 x 240, a sheet holding
/// still, hidden twice, then moving off; another crossing below it, hidden once.
SheetScene SmallSheetScene(const std::string& name);

/// The clips the scorer runs (bench/tracking_score): a sheet holding still then moving, hidden
/// twice; two sheets crossing, one over the other; a sheet entering at one side and leaving at
/// the other, hidden on the way. 640 x 480 at 30 frames a second.
std::vector<SheetScene> ScoredScenes(std::uint64_t seed);

/// The truth of every frame of a clip as JSON: the scene's name, size and rate, and for each
/// frame its sheets' ids, corners and flags.
std::string TruthJson(const SheetClip& clip);

#endif  // TESTING_SHEET_CLIPS_H_
