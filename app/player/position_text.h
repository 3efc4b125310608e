// What the panel says of where a file's run is: "00:12,4 / 01:30,0 · fotograma 311", and why
// its position bar is off. Plain text building; any thread.
#ifndef APP_PLAYER_POSITION_TEXT_H_
#define APP_PLAYER_POSITION_TEXT_H_

#include <optional>
#include <string>

#include "video/frame_index.h"

/// seconds as "mm:ss,d" (tenths rounded down), "h:mm:ss,d" from an hour; 0 for a negative time.
std::string ClockText(double seconds);

/// "00:12,4 / 01:30,0 · fotograma 311": the frame's time, the video's duration when known, and
/// its number (from 0, as the command counts frames).
std::string PositionText(double time, std::optional<double> duration, long frame);

/// Why a run's position bar is off, for the reason the index gives ("Preparando la barra…").
std::string NoBarText(NoFrameIndex why);

#endif  // APP_PLAYER_POSITION_TEXT_H_
