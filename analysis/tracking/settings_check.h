// The ranges of TrackerSettings' fields, checked when a Tracker is made. Pure; any thread.
#ifndef ANALYSIS_TRACKING_SETTINGS_CHECK_H_
#define ANALYSIS_TRACKING_SETTINGS_CHECK_H_

#include "rectangulos/tracking.h"

namespace analysis {

/// Throws std::invalid_argument naming the first field of settings outside its range, with the
/// range and the value given, in Spanish.
void CheckTrackerSettings(const rectangulos::TrackerSettings& settings);

}  // namespace analysis

#endif  // ANALYSIS_TRACKING_SETTINGS_CHECK_H_
