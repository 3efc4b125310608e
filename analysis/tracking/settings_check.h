// The ranges of TrackerSettings' fields, checked when a Tracker is made. Pure; any thread.
#ifndef TRACKING_SETTINGS_CHECK_H_
#define TRACKING_SETTINGS_CHECK_H_

#include "rectangulos/tracking.h"

/// Throws std::invalid_argument naming the first field of settings outside its range, with the
/// range and the value given, in Spanish.
void CheckTrackerSettings(const rectangulos::TrackerSettings& settings);

#endif  // TRACKING_SETTINGS_CHECK_H_
