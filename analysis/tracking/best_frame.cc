#include "analysis/tracking/best_frame.h"

#include <algorithm>
#include <utility>

namespace analysis {
namespace {

// A frame is among a track's largest with at least this share of the largest area.
constexpr double kLargeShare = 0.8;

}  // namespace

bool BestFrame::Offer(double area, double sharpness) {
  largest_area_ = std::max(largest_area_, area);
  offered_area_ = area;
  if (area < kLargeShare * largest_area_) return false;
  return crop_.image.empty() || kept_area_ < kLargeShare * largest_area_ ||
         sharpness > crop_.sharpness;
}

void BestFrame::Keep(rectangulos::TrackCrop crop) {
  crop_ = std::move(crop);
  kept_area_ = offered_area_;
}

}  // namespace analysis
