// The few frames a paused run keeps for stepping back: copies, by frame number, within a bound
// of bytes, the oldest put in given up first, so that memory stays flat whatever the file's
// length. One thread (the GUI thread).
#ifndef APP_PLAYER_RECENT_FRAMES_H_
#define APP_PLAYER_RECENT_FRAMES_H_

#include <deque>
#include <opencv2/core.hpp>
#include <string>
#include <utility>

/// Copies of recently decoded frames, by number.
class RecentFrames {
 public:
  /// The bytes kept at most: eight 1920 x 1080 frames; a frame larger than that alone is kept
  /// alone.
  static constexpr size_t kMaxBytes = 8 * 1920 * 1080 * 3;

  /// A frame kept, when it is shown (seconds) and, for a still image, its file's name.
  struct Kept {
    cv::Mat frame;
    double time = 0;
    std::string name;
  };

  /// Keeps a copy of frame as frame number n, shown at time, replacing one of that number.
  void Put(long n, const cv::Mat& frame, double time = 0, const std::string& name = {});
  /// Frame n, or null; valid until the next Put or Clear.
  const Kept* Find(long n) const;
  /// Forgets every frame (a new source, or frames of other settings).
  void Clear();
  /// The bytes the frames kept take.
  size_t Bytes() const { return bytes_; }

 private:
  std::deque<std::pair<long, Kept>> frames_;
  size_t bytes_ = 0;
};

#endif  // APP_PLAYER_RECENT_FRAMES_H_
