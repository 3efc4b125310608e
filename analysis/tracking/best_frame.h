// Which frame of a stable track its crop is cut from: the sharpest among its largest. Frames are
// offered one at a time with the track's area and sharpness in them; one crop is kept, so what a
// track holds is bounded by the crop's size, however long it lives. A value, owned by its
// track; any thread, one at a time.
#ifndef ANALYSIS_TRACKING_BEST_FRAME_H_
#define ANALYSIS_TRACKING_BEST_FRAME_H_

#include "rectangulos/tracking.h"

namespace analysis {

/// The best frame so far of one track.
class BestFrame {
 public:
  /// Whether a frame with the track at this area (square pixels) and sharpness should replace
  /// the kept one: it is among the largest (at least 80 % of the largest area offered so far,
  /// itself included) and either sharper than the kept one or the kept one is no longer among
  /// them. Remembers the area as offered.
  bool Offer(double area, double sharpness);

  /// Keeps crop as the best, from the frame last offered.
  void Keep(rectangulos::TrackCrop crop);

  /// The crop kept; its image is empty while none is.
  const rectangulos::TrackCrop& crop() const { return crop_; }

 private:
  double largest_area_ = 0;
  double kept_area_ = 0;
  double offered_area_ = 0;
  rectangulos::TrackCrop crop_;
};

}  // namespace analysis

#endif  // ANALYSIS_TRACKING_BEST_FRAME_H_
