// The Python module rectangulos: Analyse over NumPy images. analyse() returns new arrays that
// belong to the caller; the two images share their memory with the cv::Mat that Analyse made,
// which they keep alive. It releases the interpreter lock while the frame is analysed, so other
// Python threads run meanwhile: they must not change the image until analyse() returns.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "analysis/modes.h"
#include "rectangulos/analysis.h"

using rectangulos::Analyse;
using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;
using rectangulos::FrameAnalysis;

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

// The image as an 8-bit BGR frame's pixels, copied when its rows or pixels are not stored one
// after another (a crop, a transposed or reversed view) so that a cv::Mat can point at them.
Image CheckedImage(const py::handle& image) {
  if (!py::isinstance<py::array>(image)) {
    throw py::type_error("image must be a NumPy array, not " + Text(py::type::of(image)));
  }
  const auto array = py::reinterpret_borrow<py::array>(image);
  if (!py::isinstance<py::array_t<std::uint8_t>>(array)) {
    throw py::type_error("image must have dtype uint8, not " + Text(array.dtype()));
  }
  const std::string shape = Text(array.attr("shape"));
  if (array.ndim() != 3 || array.shape(2) != 3) {
    throw py::value_error("image must be height x width x 3 (BGR), not of shape " + shape);
  }
  if (array.size() == 0) throw py::value_error("image is empty: shape " + shape);
  if (array.shape(0) > INT_MAX || array.shape(1) > INT_MAX) {
    throw py::value_error("image is too large: shape " + shape);
  }
  Image pixels = Image::ensure(array);
  if (!pixels) throw std::bad_alloc();  // the only way a copy of the same type fails
  return pixels;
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

PythonAnalysis AnalyseImage(const py::object& image, const std::string& mode, int threshold,
                            bool images) {
  const Image pixels = CheckedImage(image);
  const AnalysisSettings settings{ModeNamed(mode), threshold, images};
  const cv::Mat frame(static_cast<int>(pixels.shape(0)), static_cast<int>(pixels.shape(1)), CV_8UC3,
                      const_cast<std::uint8_t*>(pixels.data()));
  FrameAnalysis found;
  {
    // pixels holds a reference to the array, so its memory stays while the lock is released.
    const py::gil_scoped_release release;
    found = Analyse(frame, settings);
  }
  return Converted(found);
}

constexpr const char* kAnalyseDoc = R"(Analyses one video frame.

image: a NumPy uint8 array of height x width x 3, in BGR order (any strides).
mode: one of rectangulos.modes, the names of rectangulos-cli's --modo.
threshold: 1 to 100, as rectangulos-cli's --umbral; the contours mode does not use it.
images: False leaves annotated and edges None, which is quicker when only what was found
is kept.

Returns a FrameAnalysis. Raises TypeError for an image that is not a uint8 array and
ValueError for one of another shape, an empty one, an unknown mode or a threshold out of
range. Other Python threads run while the frame is analysed.)";

}  // namespace

PYBIND11_MODULE(rectangulos, module) {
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
                    "Height x width x 3 uint8: the Canny edge image; None in the contours mode.");
  py::tuple modes(kModes.size());
  for (size_t i = 0; i < kModes.size(); ++i) modes[i] = kModes[i].command_name;
  module.attr("modes") = modes;
  module.def("analyse", &AnalyseImage, kAnalyseDoc, py::arg("image"),
             py::arg("mode") = RecordOf(AnalysisMode::kContours).command_name,
             py::arg("threshold") = AnalysisSettings{}.threshold,
             py::arg("images") = AnalysisSettings{}.images);
}
