// The extension module rectangulos._rectangulos behind the Python package rectangulos (the
// package's __init__.py names its arguments): Analyse over NumPy images. analyse() returns new
// arrays that belong to the caller; the two images share their memory with the cv::Mat that
// Analyse made, which they keep alive. It releases the interpreter lock while the frame is
// analysed, so other Python threads run meanwhile: they must not change the image until analyse()
// returns. Its arguments arrive as Python objects and are checked here, so that an error never
// shows the image (pybind11's own message would print every argument).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <opencv2/imgproc.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/modes.h"
#include "python/tracking_binding.h"
#include "rectangulos/analysis.h"

using rectangulos::Analyse;
using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;
using rectangulos::DistinctQuadrilaterals;
using rectangulos::FrameAnalysis;
using rectangulos::QuadList;

namespace py = pybind11;

namespace {

/// The image analyse() reads: 8-bit, rows one after another.
using Image = py::array_t<std::uint8_t, py::array::c_style>;

/// What analyse() returns to Python.
struct PythonAnalysis {
  std::string mode;
  py::array_t<std::int32_t> quads;
  py::array_t<float> lines;
  py::array_t<std::int32_t> segments;
  py::object annotated;
  py::object edges;
};

std::string Text(const py::handle& object) { return py::str(object).cast<std::string>(); }

// The image's channels: 1 for height x width (grey), else its third dimension.
int Channels(const py::array& array) {
  return array.ndim() == 2 ? 1 : static_cast<int>(array.ndim() == 3 ? array.shape(2) : 0);
}

// The image as an 8-bit frame's pixels, grey, BGR or BGRA, copied when its rows or pixels are not
// stored one after another (a crop, a transposed or reversed view) so that a cv::Mat can point at
// them.
Image CheckedImage(const py::handle& image) {
  if (!py::isinstance<py::array>(image)) {
    throw py::type_error("image must be a NumPy array, not " + Text(py::type::of(image)));
  }
  const auto array = py::reinterpret_borrow<py::array>(image);
  if (!py::isinstance<py::array_t<std::uint8_t>>(array)) {
    throw py::type_error("image must have dtype uint8, not " + Text(array.dtype()));
  }
  const std::string shape = Text(array.attr("shape"));
  const int channels = Channels(array);
  if (channels != 1 && channels != 3 && channels != 4) {
    throw py::value_error(
        "image must be height x width (grey), height x width x 3 (BGR) or height x width x 4 "
        "(BGRA), not of shape " +
        shape);
  }
  if (array.size() == 0) throw py::value_error("image is empty: shape " + shape);
  if (array.shape(0) > INT_MAX || array.shape(1) > INT_MAX) {
    throw py::value_error("image is too large: shape " + shape);
  }
  Image pixels = Image::ensure(array);
  if (!pixels) throw std::bad_alloc();  // the only way a copy of the same type fails
  return pixels;
}

// The frame Analyse takes: the pixels themselves when BGR, else converted as cv2.cvtColor does
// (GRAY2BGR, BGRA2BGR).
cv::Mat BgrFrame(const Image& pixels) {
  const int channels = Channels(pixels);
  const cv::Mat frame(static_cast<int>(pixels.shape(0)), static_cast<int>(pixels.shape(1)),
                      CV_8UC(channels), const_cast<std::uint8_t*>(pixels.data()));
  if (channels == 3) return frame;
  cv::Mat bgr;
  cv::cvtColor(frame, bgr, channels == 1 ? cv::COLOR_GRAY2BGR : cv::COLOR_BGRA2BGR);
  return bgr;
}

// The argument's value when it is a T (a Python subclass of it included; for an int, any
// integer, NumPy's too), else a TypeError naming the argument and the type given, without its
// value.
template <typename T>
T Argument(const py::handle& value, const char* name, const char* type_name) {
  const bool fits = std::is_same_v<T, bool>  ? py::isinstance<py::bool_>(value)
                    : std::is_same_v<T, int> ? PyIndex_Check(value.ptr()) != 0
                                             : py::isinstance<py::str>(value);
  if (!fits) {
    throw py::type_error(std::string(name) + " must be " + type_name + ", not " +
                         Text(py::type::of(value).attr("__name__")));
  }
  return value.cast<T>();
}

std::string CommandNames() {
  std::string names;
  for (const ModeRecord& record : kModes) {
    names += std::string(names.empty() ? "" : ", ") + "'" + record.command_name + "'";
  }
  return names;
}

AnalysisMode ModeNamed(const std::string& name) {
  if (const std::optional<AnalysisMode> mode = ModeWithCommandName(name)) return *mode;
  throw py::value_error("unknown mode '" + name + "': use one of " + CommandNames());
}

// A new array of the given shape holding the items' bytes, which are Element values.
template <typename Element, typename Item>
py::array_t<Element> ArrayOf(const std::vector<Item>& items, std::vector<py::ssize_t> shape) {
  static_assert(sizeof(Item) % sizeof(Element) == 0);
  py::array_t<Element> array(shape);
  if (!items.empty()) std::memcpy(array.mutable_data(), items.data(), items.size() * sizeof(Item));
  return array;
}

// An 8-bit BGR image as an array over its own memory, which the array keeps; None when empty.
py::object ImageArray(const cv::Mat& image) {
  if (image.empty()) return py::none();
  auto owner = std::make_unique<cv::Mat>(image);
  const py::capsule base(owner.get(), [](void* mat) { delete static_cast<cv::Mat*>(mat); });
  const cv::Mat& mat = *owner.release();
  const std::vector<py::ssize_t> shape{mat.rows, mat.cols, 3};
  const std::vector<py::ssize_t> strides{static_cast<py::ssize_t>(mat.step[0]), 3, 1};
  return Image(shape, strides, mat.data, base);
}

PythonAnalysis Converted(const FrameAnalysis& found) {
  const auto count = [](const auto& items) { return static_cast<py::ssize_t>(items.size()); };
  return {RecordOf(found.mode).command_name,
          ArrayOf<std::int32_t>(found.quads, {count(found.quads) / 4, 4, 2}),
          ArrayOf<float>(found.lines, {count(found.lines), 2}),
          ArrayOf<std::int32_t>(found.segments, {count(found.segments), 4}),
          ImageArray(found.annotated),
          ImageArray(found.edges)};
}

PythonAnalysis AnalyseImage(const py::object& image, const py::object& mode,
                            const py::object& threshold, const py::object& images) {
  const Image pixels = CheckedImage(image);
  const AnalysisSettings settings{ModeNamed(Argument<std::string>(mode, "mode", "a str")),
                                  Argument<int>(threshold, "threshold", "an int"),
                                  Argument<bool>(images, "images", "a bool")};
  FrameAnalysis found;
  {
    // pixels holds a reference to the array, so its memory stays while the lock is released.
    const py::gil_scoped_release release;
    found = Analyse(BgrFrame(pixels), settings);
  }
  return Converted(found);
}

// quads as N x 4 x 2 integers, the shape analyse() gives them.
QuadList QuadsOf(const py::handle& quads) {
  const auto array = py::array::ensure(quads);
  if (!array || (array.dtype().kind() != 'i' && array.dtype().kind() != 'u')) {
    throw py::type_error("quads must be an array of integers, not " +
                         Text(py::type::of(quads).attr("__name__")));
  }
  if (array.ndim() != 3 || array.shape(1) != 4 || array.shape(2) != 2) {
    throw py::value_error("quads must be N x 4 x 2, not of shape " + Text(array.attr("shape")));
  }
  const auto points = py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>(array);
  const auto* first = reinterpret_cast<const cv::Point*>(points.data());
  return QuadList(first, first + points.size() / 2);
}

py::array_t<std::int32_t> DistinctQuads(const py::object& quads) {
  const QuadList distinct = DistinctQuadrilaterals(QuadsOf(quads));
  return ArrayOf<std::int32_t>(distinct, {static_cast<py::ssize_t>(distinct.size() / 4), 4, 2});
}

// What pickles a FrameAnalysis: its fields in order.
py::tuple State(const PythonAnalysis& found) {
  return py::make_tuple(found.mode, found.quads, found.lines, found.segments, found.annotated,
                        found.edges);
}

PythonAnalysis FromState(const py::tuple& state) {
  if (state.size() != 6) throw py::value_error("a FrameAnalysis's state has 6 items");
  return {state[0].cast<std::string>(),
          state[1].cast<py::array_t<std::int32_t>>(),
          state[2].cast<py::array_t<float>>(),
          state[3].cast<py::array_t<std::int32_t>>(),
          state[4],
          state[5]};
}

}  // namespace

PYBIND11_MODULE(_rectangulos, module) {
  module.doc() = "Finds rectangles and straight lines in video frames (Detección de rectángulos).";
  py::class_<PythonAnalysis>(module, "FrameAnalysis",
                             "What analyse() found in a frame, and the images it drew.")
      .def_readonly("mode", &PythonAnalysis::mode, "The mode's name.")
      .def_readonly("quads", &PythonAnalysis::quads,
                    "N x 4 x 2 int32: each quadrilateral's vertices (x, y), contours mode.")
      .def_readonly("lines", &PythonAnalysis::lines,
                    "N x 2 float32: (rho, theta) of each line, standard and multi-scale modes.")
      .def_readonly("segments", &PythonAnalysis::segments,
                    "N x 4 int32: (x1, y1, x2, y2) of each segment, probabilistic mode.")
      .def_readonly("annotated", &PythonAnalysis::annotated,
                    "Height x width x 3 uint8: the frame with what was found drawn on it.")
      .def_readonly("edges", &PythonAnalysis::edges,
                    "Height x width x 3 uint8: the Canny edge image; None in the contours mode.")
      .def(py::pickle(&State, &FromState));
  py::tuple modes(kModes.size());
  for (size_t i = 0; i < kModes.size(); ++i) modes[i] = kModes[i].command_name;
  module.attr("modes") = modes;
  module.attr("__version__") = rectangulos::Version();
  // Positional only: the package's analyse() names and documents them.
  module.def("analyse", &AnalyseImage);
  module.def("distinct_quadrilaterals", &DistinctQuads);
  RegisterTracking(module);
}
