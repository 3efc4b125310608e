/*
 * Reads the clip from its start, keeps one frame in kClipStep, then appends the photographs, all
 * brought to one size by Scaled. An unreadable photograph or a clip that yields no frame throws.
 */
#include "bench/bench_frames.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <stdexcept>

namespace {

const std::string kMedia = RECTANGULOS_MEDIA_DIR;
const char* const kClip = "brandenburg_gate_zoomout_640x480.avi";
const char* const kPhotos[] = {"chambord_castle_640x480.jpg", "lincoln_memorial_640x343.jpg",
                               "raccoon_640x480.jpg"};
constexpr int kClipStep = 10;

cv::Mat Scaled(const cv::Mat& image, cv::Size size) {
  // The clone gives the list its own pixels; the next clip.read may reuse the buffer of frame.
  if (image.size() == size) return image.clone();
  cv::Mat scaled;
  const bool shrink = size.area() < image.size().area();
  cv::resize(image, scaled, size, 0, 0, shrink ? cv::INTER_AREA : cv::INTER_LINEAR);
  return scaled;
}

}  // namespace

std::vector<cv::Mat> LoadBenchFrames(cv::Size size) {
  std::vector<cv::Mat> frames;
  cv::VideoCapture clip(kMedia + "/" + kClip);
  cv::Mat frame;
  for (int i = 0; clip.read(frame); ++i) {
    if (i % kClipStep == 0) frames.push_back(Scaled(frame, size));
  }
  for (const char* name : kPhotos) {
    const cv::Mat photo = cv::imread(kMedia + "/" + name);
    if (photo.empty()) throw std::runtime_error(std::string("cannot read ") + name);
    frames.push_back(Scaled(photo, size));
  }
  // A clip that cannot be opened just ends the loop above at once, leaving only the 3 photographs,
  // so at least 4 frames are required.
  if (frames.size() <= std::size(kPhotos)) throw std::runtime_error("cannot read the clip");
  return frames;
}

// The frame numbers are written out, so they must be changed along with kClipStep or the clip.
std::string BenchFramesDescription() {
  return std::string("frames 0, 10, ..., 50 of ") + kClip + " and " + kPhotos[0] + ", " +
         kPhotos[1] + ", " + kPhotos[2] + ", each scaled to the size";
}
