// What the status bar under "Cuadrados" says: while a run plays, how much the analysis found in
// the current frame and how fast frames are going by; once it is over, how it ended, how many
// frames it showed and their average rate. Plain text building, no window; any thread.
#ifndef APP_STATUS_TEXT_H_
#define APP_STATUS_TEXT_H_

#include <optional>
#include <string>

#include "rectangulos/analysis.h"

/// "3 rectángulos · 28,4 fps" in the contours mode, counting rectangulos::DistinctQuadrilaterals
/// ("6 rectángulos (23 hallazgos) · …" when the detector found some more than once), "12 líneas ·
/// …" in the standard and multi-scale Hough modes, "5 segmentos · …" in the probabilistic one; the
/// count alone while there is no rate yet. With tracking, the stable objects after the count:
/// "3 rectángulos · 2 objetos · 28,4 fps".
std::string StatusText(const rectangulos::FrameAnalysis& found,
                       std::optional<double> frames_per_second,
                       std::optional<size_t> objects = std::nullopt);

/// How a capture run ended.
enum class RunEnding {
  kStopped,      ///< "Parar vídeo", a key in an image window, or the panel closed
  kSourceEnded,  ///< the file ended, or the camera stopped delivering
};

/// "Detenido · 60 fotogramas · 24,3 fps de media" or "Fin del vídeo · …"; without the rate when
/// there is none.
std::string ClosingStatusText(RunEnding ending, size_t frames,
                              std::optional<double> average_frames_per_second);

#endif  // APP_STATUS_TEXT_H_
