// What the status bar under "Cuadrados" says about a frame: how much the analysis found in it,
// and how fast frames are going by. Plain text building, no window; any thread.
#ifndef APP_STATUS_TEXT_H_
#define APP_STATUS_TEXT_H_

#include <optional>
#include <string>

#include "analysis/process_frame.h"

/// "3 rectángulos · 28,4 fps" in the contours mode, "12 líneas · …" in the standard and
/// multi-scale Hough modes, "5 segmentos · …" in the probabilistic one; the count alone while
/// there is no rate yet.
std::string StatusText(const FrameDetections& detections, std::optional<double> frames_per_second);

#endif  // APP_STATUS_TEXT_H_
