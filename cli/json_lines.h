// What one frame's analysis found, as one line of JSON. Pure functions, any thread.
#ifndef CLI_JSON_LINES_H_
#define CLI_JSON_LINES_H_

#include <string>

#include "rectangulos/analysis.h"

/// One JSON object with a newline: {"frame":N,"t":SECONDS,...} (the frame's time to the
/// microsecond, without trailing zeros) and, under the mode's JSON key, "quads"
/// (four [x,y] points each, in list order), "lines" ([rho,theta], read back as the same floats)
/// or "segments" ([x1,y1,x2,y2]).
std::string DetectionsJsonLine(long frame, double seconds, const rectangulos::FrameAnalysis& found);

#endif  // CLI_JSON_LINES_H_
