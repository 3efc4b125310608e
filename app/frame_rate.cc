#include "app/frame_rate.h"

void FrameRateMeter::FrameShown(TimePoint when) {
  shown_.push_back(when);
  // Drops the oldest frame once the next one alone spans a second back: the rate then covers
  // at least the last second, and a source slower than a frame a second still has an interval.
  while (shown_.size() > 2 && when - shown_[1] >= std::chrono::seconds(1)) shown_.pop_front();
}

std::optional<double> FrameRateMeter::FramesPerSecond() const {
  if (shown_.size() < 2) return std::nullopt;
  const std::chrono::duration<double> span = shown_.back() - shown_.front();
  if (span.count() <= 0) return std::nullopt;
  return (shown_.size() - 1) / span.count();
}
