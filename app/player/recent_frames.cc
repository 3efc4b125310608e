#include "app/player/recent_frames.h"

#include <algorithm>

namespace {

size_t BytesOf(const cv::Mat& frame) { return frame.total() * frame.elemSize(); }

}  // namespace

void RecentFrames::Put(long n, const cv::Mat& frame, double time, const std::string& name) {
  const auto same = std::find_if(frames_.begin(), frames_.end(),
                                 [n](const auto& kept) { return kept.first == n; });
  if (same != frames_.end()) {
    bytes_ -= BytesOf(same->second.frame);
    frames_.erase(same);
  }
  while (!frames_.empty() && bytes_ + BytesOf(frame) > kMaxBytes) {
    bytes_ -= BytesOf(frames_.front().second.frame);
    frames_.pop_front();
  }
  frames_.emplace_back(n, Kept{frame.clone(), time, name});
  bytes_ += BytesOf(frame);
}

const RecentFrames::Kept* RecentFrames::Find(long n) const {
  for (const auto& [number, kept] : frames_) {
    if (number == n) return &kept;
  }
  return nullptr;
}

void RecentFrames::Clear() {
  frames_.clear();
  bytes_ = 0;
}
