// A frame's tracks (rectangulos/tracking.h) as the values of the JSON line's "tracks" and "ended"
// fields (json_lines.h): each track an object of its id, state, place and counts, the place as
// the kind the mode finds ("corners", "line" or "segment"). Coordinates to the thousandth of a
// pixel, theta as a float that reads back as itself, so that a rerun writes the same bytes. Pure
// functions, any thread.
#ifndef CLI_OUTPUTS_TRACK_JSON_H_
#define CLI_OUTPUTS_TRACK_JSON_H_

#include <string>

#include "rectangulos/tracking.h"

/// [{"id":1,"state":"estable","corners":[[x,y],...],"seen":12,"age":14},...]: the live tracks.
std::string TracksJson(const rectangulos::TrackedFrame& tracked);

/// [3,5]: the ids of the tracks that ended with the frame.
std::string EndedJson(const rectangulos::TrackedFrame& tracked);

#endif  // CLI_OUTPUTS_TRACK_JSON_H_
