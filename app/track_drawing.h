// How the panel draws the tracker's objects on "Cuadrados", over the raw drawing of what the
// analysis found (green rectangles, red lines, cyan segments): each track in a colour of its
// own, the same for its id in every frame and run, none of them near those three, with its id
// written on it; a track carried without a match ("perdido") dashed. Pure drawing on an image
// the caller owns; any thread.
#ifndef APP_TRACK_DRAWING_H_
#define APP_TRACK_DRAWING_H_

#include <cstdint>
#include <opencv2/core.hpp>

#include "rectangulos/tracking.h"

/// The colour (BGR) of the track of id: one of a few strong colours, none within 30 degrees of
/// hue of the raw drawing's green, red or cyan, ids next to each other in different ones.
cv::Scalar TrackColour(std::int64_t id);

/// Draws the tracks of tracked onto image, in the frame's coordinates: rectangles by their
/// corners, lines across the image, segments by their end points, each in TrackColour with its
/// id beside its middle (or a line above or below, off the ids written before it); lost ones
/// dashed.
void DrawTracks(const rectangulos::TrackedFrame& tracked, cv::Mat& image);

#endif  // APP_TRACK_DRAWING_H_
