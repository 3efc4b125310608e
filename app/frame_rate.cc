#include "app/frame_rate.h"

namespace {

// Frames per second of intervals frame intervals spanning span; nothing for no time at all.
std::optional<double> Rate(size_t intervals, std::chrono::duration<double> span) {
  if (span.count() <= 0) return std::nullopt;
  return intervals / span.count();
}

}  // namespace

void FrameRateMeter::FrameShown(TimePoint when) {
  if (counted_++ == 0) first_ = when;
  shown_.push_back(when);
  // Drops the oldest frame once the next one alone spans a second back: the rate then covers
  // at least the last second, and a source slower than a frame a second still has an interval.
  while (shown_.size() > 2 && when - shown_[1] >= std::chrono::seconds(1)) shown_.pop_front();
}

std::optional<double> FrameRateMeter::FramesPerSecond() const {
  if (shown_.size() < 2) return std::nullopt;
  return Rate(shown_.size() - 1, shown_.back() - shown_.front());
}

std::optional<double> FrameRateMeter::AverageFramesPerSecond() const {
  if (counted_ < 2) return std::nullopt;
  return Rate(counted_ - 1, shown_.back() - first_);
}
