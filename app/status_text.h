// What the status bar under "Cuadrados" says: while a run plays, how much the analysis found in
// the current frame and how fast frames are going by; once it is over, how it ended, how many
// frames it showed and their average rate. Plain text building, no window; any thread.
#ifndef APP_STATUS_TEXT_H_
#define APP_STATUS_TEXT_H_

#include <optional>
#include <string>

#include "rectangulos/analysis.h"

/// How far apart, in pixels, the corners of two found quadrilaterals may lie for them to count
/// as one rectangle: the detector finds one outline in several channels and binarisations, a few
/// pixels apart, and outlines drawn 3 pixels wide that close read as one.
inline constexpr double kSameRectangleTolerance = 8;

/// The number of distinct quadrilaterals in quads (four vertices each): a quadrilateral counts
/// unless each of its corners lies within kSameRectangleTolerance of a corner of one counted
/// before it, and each of that one's corners within the tolerance of one of its own.
size_t CountDistinctQuads(const QuadList& quads);

/// "3 rectángulos · 28,4 fps" in the contours mode ("6 rectángulos (23 hallazgos) · …" when the
/// detector found some more than once), "12 líneas · …" in the standard and multi-scale Hough
/// modes, "5 segmentos · …" in the probabilistic one; the count alone while there is no rate yet.
std::string StatusText(const FrameAnalysis& found, std::optional<double> frames_per_second);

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
