// The tracker's part of the extension module rectangulos._rectangulos (tracking_binding.cc):
// Tracker, its results and crop(), registered by the module's one call to RegisterTracking.
#ifndef PYTHON_TRACKING_BINDING_H_
#define PYTHON_TRACKING_BINDING_H_

#include <pybind11/pybind11.h>

/// Adds Tracker, Track, TrackCrop, TrackedFrame and crop to the module.
void RegisterTracking(pybind11::module_& module);

#endif  // PYTHON_TRACKING_BINDING_H_
