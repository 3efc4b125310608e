// rectangulos.Tracker over what rectangulos.analyse() returns, and rectangulos.crop(). A
// Tracker is the C++ one, owned by its Python object; its results (tracking_results.h) are new
// Python objects that belong to the caller and pickle. It keeps the interpreter lock while it
// works (a frame's tracking is a fraction of its analysis): two Python threads never use one
// Tracker at once. Its arguments arrive as Python objects and are checked here, so that an error
// names the argument, in Spanish, and never shows an image.
#include "python/tracking_binding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "analysis/modes.h"
#include "python/tracking_results.h"
#include "rectangulos/tracking.h"

using analysis::ModeWithCommandName;
using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;
using rectangulos::Track;
using rectangulos::TrackCrop;
using rectangulos::TrackedFrame;
using rectangulos::Tracker;
using rectangulos::TrackerSettings;

namespace py = pybind11;
using tracking_python::Converted;
using tracking_python::ImageArray;
using tracking_python::PythonTrackedFrame;
using tracking_python::TypeName;

namespace {

// The frame's pixels as an 8-bit array of height x width (grey), x 3 (BGR) or x 4 (BGRA),
// copied only when its rows or pixels are not stored one after another.
using Image = py::array_t<std::uint8_t, py::array::c_style>;

Image CheckedImage(const py::handle& image, const char* name) {
  if (!py::isinstance<py::array>(image) || !py::isinstance<py::array_t<std::uint8_t>>(image)) {
    throw py::type_error(std::string(name) + " espera un array de NumPy de uint8, no " +
                         TypeName(image));
  }
  const auto array = py::reinterpret_borrow<py::array>(image);
  const int channels = array.ndim() == 2   ? 1
                       : array.ndim() == 3 ? static_cast<int>(array.shape(2))
                                           : 0;
  if ((channels != 1 && channels != 3 && channels != 4) || array.size() == 0 ||
      array.shape(0) > INT_MAX || array.shape(1) > INT_MAX) {
    throw py::value_error(std::string(name) +
                          " espera una imagen con píxeles de alto × ancho (gris), alto × ancho × 3 "
                          "(BGR) o alto × ancho × 4 (BGRA), no de forma " +
                          py::str(array.attr("shape")).cast<std::string>());
  }
  Image pixels = Image::ensure(array);
  if (!pixels) throw std::bad_alloc();
  return pixels;
}

// A cv::Mat over the image's pixels, which must outlive it.
cv::Mat MatOver(const Image& pixels) {
  const int channels = pixels.ndim() == 2 ? 1 : static_cast<int>(pixels.shape(2));
  return cv::Mat(static_cast<int>(pixels.shape(0)), static_cast<int>(pixels.shape(1)),
                 CV_8UC(channels), const_cast<std::uint8_t*>(pixels.data()));
}

// The frame as the tracker takes it, 8-bit BGR, converted as cv2.cvtColor does.
cv::Mat BgrFrame(const Image& pixels) {
  const cv::Mat frame = MatOver(pixels);
  if (frame.channels() == 3) return frame;
  cv::Mat bgr;
  cv::cvtColor(frame, bgr, frame.channels() == 1 ? cv::COLOR_GRAY2BGR : cv::COLOR_BGRA2BGR);
  return bgr;
}

// result.name, an array of N items of the given shape, as a vector of Item (of the same bytes).
template <typename T, typename Item>
std::vector<Item> Items(const py::handle& result, const char* name,
                        const std::vector<py::ssize_t>& item_shape, const char* shape_name) {
  const auto array =
      py::array_t<T, py::array::c_style | py::array::forcecast>::ensure(result.attr(name));
  bool fits = array && array.ndim() == 1 + static_cast<py::ssize_t>(item_shape.size());
  for (size_t i = 0; fits && i < item_shape.size(); ++i) fits = array.shape(i + 1) == item_shape[i];
  if (!fits) {
    throw py::value_error(std::string("result.") + name + " espera un array de " + shape_name);
  }
  const size_t count = array.size() * sizeof(T) / sizeof(Item);
  std::vector<Item> items(count);
  if (count > 0) std::memcpy(static_cast<void*>(items.data()), array.data(), count * sizeof(Item));
  return items;
}

// What analyse() returned, as the tracker takes it: its mode and findings, and its image's
// size (the frame's) without its pixels.
FrameAnalysis AnalysisOf(const py::handle& result, Image& annotated) {
  for (const char* name : {"mode", "quads", "lines", "segments", "annotated"}) {
    if (!py::hasattr(result, name)) {
      throw py::type_error("result espera un FrameAnalysis (lo que devuelve analyse()), no " +
                           TypeName(result));
    }
  }
  FrameAnalysis found;
  const py::object mode = result.attr("mode");
  const auto known = py::isinstance<py::str>(mode) ? ModeWithCommandName(mode.cast<std::string>())
                                                   : std::optional<AnalysisMode>();
  if (!known) throw py::value_error("result.mode no es ninguno de los modos de analyse()");
  found.mode = *known;
  found.quads = Items<std::int32_t, cv::Point>(result, "quads", {4, 2}, "N × 4 × 2");
  found.lines = Items<float, cv::Vec2f>(result, "lines", {2}, "N × 2");
  found.segments = Items<std::int32_t, cv::Vec4i>(result, "segments", {4}, "N × 4");
  const py::object image = result.attr("annotated");
  if (!image.is_none() && py::isinstance<py::array_t<std::uint8_t>>(image)) {
    annotated = Image::ensure(image);
    if (annotated && annotated.ndim() >= 2) found.annotated = MatOver(annotated);
  }
  return found;
}

double Seconds(const py::handle& t) {
  if (py::isinstance<py::bool_>(t) ||
      !(PyFloat_Check(t.ptr()) || PyLong_Check(t.ptr()) || PyIndex_Check(t.ptr()))) {
    throw py::type_error("t espera un número de segundos, no " + TypeName(t));
  }
  return t.cast<double>();
}

PythonTrackedFrame Update(Tracker& tracker, const py::object& result, const py::object& t,
                          const py::object& frame) {
  Image annotated, pixels;
  const FrameAnalysis found = AnalysisOf(result, annotated);
  const double seconds = Seconds(t);
  cv::Mat bgr;
  if (!frame.is_none()) {
    pixels = CheckedImage(frame, "frame");
    bgr = BgrFrame(pixels);
  }
  return Converted(tracker.Update(found, seconds, bgr));
}

// TrackerSettings' fields by name, each read from a Python value of its type (an int for a
// float, but never a bool for a number).
using Setter = void (*)(TrackerSettings&, const py::handle&, const std::string&);

template <typename T, T TrackerSettings::*field>
void Set(TrackerSettings& settings, const py::handle& value, const std::string& name) {
  const bool number = !py::isinstance<py::bool_>(value) && PyIndex_Check(value.ptr()) != 0;
  const bool fits = std::is_same_v<T, bool>  ? py::isinstance<py::bool_>(value)
                    : std::is_same_v<T, int> ? number
                                             : number || PyFloat_Check(value.ptr());
  if (!fits) {
    const char* type = std::is_same_v<T, bool>  ? "un bool"
                       : std::is_same_v<T, int> ? "un int"
                                                : "un float";
    throw py::type_error(name + " espera " + type + ", no " + TypeName(value));
  }
  settings.*field = value.cast<T>();
}

const std::map<std::string, Setter>& Setters() {
  static const std::map<std::string, Setter> setters = {
      {"max_missed_seconds", &Set<double, &TrackerSettings::max_missed_seconds>},
      {"stable_hits", &Set<int, &TrackerSettings::stable_hits>},
      {"stable_window", &Set<int, &TrackerSettings::stable_window>},
      {"gate_distance", &Set<double, &TrackerSettings::gate_distance>},
      {"line_gate_rho", &Set<double, &TrackerSettings::line_gate_rho>},
      {"line_gate_theta", &Set<double, &TrackerSettings::line_gate_theta>},
      {"duplicate_distance", &Set<double, &TrackerSettings::duplicate_distance>},
      {"line_duplicate_rho", &Set<double, &TrackerSettings::line_duplicate_rho>},
      {"line_duplicate_theta", &Set<double, &TrackerSettings::line_duplicate_theta>},
      {"measurement_noise", &Set<double, &TrackerSettings::measurement_noise>},
      {"acceleration_noise", &Set<double, &TrackerSettings::acceleration_noise>},
      {"max_tracks", &Set<int, &TrackerSettings::max_tracks>},
      {"max_detections", &Set<int, &TrackerSettings::max_detections>},
      {"refine_corners", &Set<bool, &TrackerSettings::refine_corners>},
      {"best_crops", &Set<bool, &TrackerSettings::best_crops>},
      {"crop_longest_side", &Set<int, &TrackerSettings::crop_longest_side>},
  };
  return setters;
}

std::unique_ptr<Tracker> MakeTracker(const py::args& args, const py::kwargs& kwargs) {
  if (!args.empty()) throw py::type_error("Tracker() solo toma sus ajustes por nombre");
  TrackerSettings settings;
  for (const auto& [key, value] : kwargs) {
    const std::string name = py::str(key).cast<std::string>();
    const auto setter = Setters().find(name);
    if (setter == Setters().end()) {
      throw py::type_error("Tracker() no tiene ningún ajuste llamado '" + name + "'");
    }
    setter->second(settings, value, name);
  }
  return std::make_unique<Tracker>(settings);
}

py::array_t<std::uint8_t> CropImage(const py::object& image, const py::object& corners,
                                    const py::object& longest_side) {
  const Image pixels = CheckedImage(image, "image");
  const auto points =
      py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(corners);
  if (!points || points.ndim() != 2 || points.shape(0) != 4 || points.shape(1) != 2) {
    throw py::value_error("corners espera un array de 4 × 2 números");
  }
  if (py::isinstance<py::bool_>(longest_side) || !PyIndex_Check(longest_side.ptr())) {
    throw py::type_error("longest_side espera un int, no " + TypeName(longest_side));
  }
  std::array<cv::Point2f, 4> quad;
  for (int i = 0; i < 4; ++i) {
    quad[i] = cv::Point2f(static_cast<float>(points.at(i, 0)), static_cast<float>(points.at(i, 1)));
  }
  const long side = longest_side.cast<long>();
  return ImageArray(rectangulos::Crop(MatOver(pixels), quad,
                                      static_cast<int>(std::clamp<long>(side, 0, INT_MAX))));
}

}  // namespace

const char* const kTrackerDoc =
    R"(Sigue los rectángulos, rectas o segmentos de los fotogramas de una pasada.

Tracker(**ajustes) toma por su nombre los ajustes de TrackerSettings de C++, cada uno de su tipo
(float, int, bool): max_missed_seconds, stable_hits, stable_window, gate_distance, line_gate_rho,
line_gate_theta, duplicate_distance, line_duplicate_rho, line_duplicate_theta,
measurement_noise, acceleration_noise, max_tracks, max_detections, refine_corners, best_crops,
crop_longest_side; TypeError para uno desconocido o de otro tipo, ValueError para uno fuera de
su intervalo.

update(result, t, frame=None) toma lo que devolvió analyse() del fotograma siguiente, su tiempo en
segundos (nunca menor que el del anterior) y, para esquinas de fracciones de píxel y recortes, el
propio fotograma (como lo toma analyse()), y devuelve un TrackedFrame. finish() acaba todos los
objetos, como al final de una pasada, y devuelve sus id y recortes; best_crops() devuelve los
recortes guardados hasta ahora de los objetos vivos estables. Un Tracker lo usa un solo hilo a la
vez.)";

void RegisterTracking(py::module_& module) {
  tracking_python::RegisterResults(module);
  py::class_<Tracker>(module, "Tracker", kTrackerDoc)
      .def(py::init(&MakeTracker))
      .def("update", &Update, py::arg("result"), py::arg("t"), py::arg("frame") = py::none())
      .def("finish", [](Tracker& tracker) { return Converted(tracker.Finish()); })
      .def("best_crops", [](const Tracker& tracker) { return Converted(tracker.BestCrops()); });
  // Positional only: the package's crop() names and documents them.
  module.def("crop", &CropImage);
}
