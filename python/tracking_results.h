// The tracker's results as the Python package gives them (tracking_results.cc): Track,
// TrackCrop and TrackedFrame, new objects of the caller's own that pickle, converted from the
// C++ results with arrays of their own memory. Called with the interpreter lock held.
#ifndef PYTHON_TRACKING_RESULTS_H_
#define PYTHON_TRACKING_RESULTS_H_

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rectangulos/tracking.h"

namespace tracking_python {

/// A track as Python sees it: what the mode does not fill is None.
struct PythonTrack {
  std::int64_t id;
  std::string state;
  pybind11::object corners, line, segment;
  int seen, age;
  pybind11::object raw_index;
};

/// A crop as Python sees it.
struct PythonCrop {
  std::int64_t id;
  pybind11::array_t<std::uint8_t> image;
  pybind11::array_t<double> corners;
  double seconds;
  std::int64_t frame;
  double sharpness;
};

/// A frame's tracks as Python sees them.
struct PythonTrackedFrame {
  std::string mode;
  std::vector<PythonTrack> tracks;
  std::vector<std::int64_t> ended;
  std::vector<PythonCrop> crops;
};

/// The name of value's type, for messages.
std::string TypeName(const pybind11::handle& value);

/// An 8-bit image as a new array of its own: height x width, with a third dimension for more
/// than one channel.
pybind11::array_t<std::uint8_t> ImageArray(const cv::Mat& image);

/// The C++ results as Python's.
PythonTrackedFrame Converted(const rectangulos::TrackedFrame& frame);
std::vector<PythonCrop> Converted(const std::vector<rectangulos::TrackCrop>& crops);

/// Adds Track, TrackCrop and TrackedFrame to the module.
void RegisterResults(pybind11::module_& module);

}  // namespace tracking_python

#endif  // PYTHON_TRACKING_RESULTS_H_
