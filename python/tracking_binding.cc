// rectangulos.Tracker over what rectangulos.analyse() returns, and rectangulos.crop(). A
// Tracker is the C++ one, owned by its Python object; its results are new Python objects that
// belong to the caller and pickle. It keeps the interpreter lock while it works (a frame's
// tracking is a fraction of its analysis): two Python threads never use one Tracker at once.
// Its arguments arrive as Python objects and are checked here, so that an error names the
// argument, in Spanish, and never shows an image.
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
#include "rectangulos/tracking.h"

using rectangulos::AnalysisMode;
using rectangulos::FrameAnalysis;
using rectangulos::Track;
using rectangulos::TrackCrop;
using rectangulos::TrackedFrame;
using rectangulos::Tracker;
using rectangulos::TrackerSettings;

namespace py = pybind11;

namespace {

/// A track as Python sees it: what the mode does not fill is None.
struct PythonTrack {
  std::int64_t id;
  std::string state;
  py::object corners, line, segment;
  int seen, age;
  py::object raw_index;
};

struct PythonCrop {
  std::int64_t id;
  py::array_t<std::uint8_t> image;
  py::array_t<double> corners;
  double seconds;
  std::int64_t frame;
  double sharpness;
};

struct PythonTrackedFrame {
  std::string mode;
  std::vector<PythonTrack> tracks;
  std::vector<std::int64_t> ended;
  std::vector<PythonCrop> crops;
};

std::string TypeName(const py::handle& value) {
  return py::str(py::type::of(value).attr("__name__")).cast<std::string>();
}

// An array of the given shape holding values.
template <typename T>
py::array_t<double> Doubles(const T* values, std::vector<py::ssize_t> shape) {
  py::array_t<double> array(shape);
  for (py::ssize_t i = 0; i < array.size(); ++i) array.mutable_data()[i] = values[i];
  return array;
}

py::array_t<double> CornersArray(const std::array<cv::Point2f, 4>& corners) {
  const float values[] = {corners[0].x, corners[0].y, corners[1].x, corners[1].y,
                          corners[2].x, corners[2].y, corners[3].x, corners[3].y};
  return Doubles(values, {4, 2});
}

// An 8-bit image as a new array of its own.
py::array_t<std::uint8_t> ImageArray(const cv::Mat& image) {
  std::vector<py::ssize_t> shape{image.rows, image.cols};
  if (image.channels() > 1) shape.push_back(image.channels());
  py::array_t<std::uint8_t> array(shape);
  const size_t row = static_cast<size_t>(image.cols) * image.elemSize();
  for (int r = 0; r < image.rows; ++r) {
    std::memcpy(array.mutable_data() + r * row, image.ptr(r), row);
  }
  return array;
}

PythonTrack Converted(const Track& t, AnalysisMode mode) {
  PythonTrack track{t.id,       rectangulos::TrackStateName(t.state),
                    py::none(), py::none(),
                    py::none(), t.seen,
                    t.age,      py::none()};
  switch (RecordOf(mode).result) {
    case ResultKind::kQuadrilaterals:
      track.corners = CornersArray(t.corners);
      break;
    case ResultKind::kLines:
      track.line = Doubles(t.line.val, {2});
      break;
    case ResultKind::kSegments:
      track.segment = Doubles(t.segment.val, {4});
      break;
  }
  if (t.raw_index != rectangulos::kNoRawIndex) track.raw_index = py::int_(t.raw_index);
  return track;
}

PythonCrop Converted(const TrackCrop& c) {
  return {c.id, ImageArray(c.image), CornersArray(c.corners), c.seconds, c.frame, c.sharpness};
}

std::vector<PythonCrop> Converted(const std::vector<TrackCrop>& crops) {
  std::vector<PythonCrop> converted;
  for (const TrackCrop& crop : crops) converted.push_back(Converted(crop));
  return converted;
}

PythonTrackedFrame Converted(const TrackedFrame& frame) {
  PythonTrackedFrame converted{
      RecordOf(frame.mode).command_name, {}, frame.ended, Converted(frame.crops)};
  for (const Track& t : frame.tracks) converted.tracks.push_back(Converted(t, frame.mode));
  return converted;
}

}  // namespace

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

namespace {

py::tuple TrackState(const PythonTrack& t) {
  return py::make_tuple(t.id, t.state, t.corners, t.line, t.segment, t.seen, t.age, t.raw_index);
}

PythonTrack TrackFromState(const py::tuple& s) {
  if (s.size() != 8) throw py::value_error("el estado de un Track tiene 8 elementos");
  return {s[0].cast<std::int64_t>(), s[1].cast<std::string>(), s[2], s[3], s[4],
          s[5].cast<int>(),          s[6].cast<int>(),         s[7]};
}

py::tuple CropState(const PythonCrop& c) {
  return py::make_tuple(c.id, c.image, c.corners, c.seconds, c.frame, c.sharpness);
}

PythonCrop CropFromState(const py::tuple& s) {
  if (s.size() != 6) throw py::value_error("el estado de un TrackCrop tiene 6 elementos");
  return {s[0].cast<std::int64_t>(),        s[1].cast<py::array_t<std::uint8_t>>(),
          s[2].cast<py::array_t<double>>(), s[3].cast<double>(),
          s[4].cast<std::int64_t>(),        s[5].cast<double>()};
}

py::tuple FrameState(const PythonTrackedFrame& f) {
  return py::make_tuple(f.mode, f.tracks, f.ended, f.crops);
}

PythonTrackedFrame FrameFromState(const py::tuple& s) {
  if (s.size() != 4) throw py::value_error("el estado de un TrackedFrame tiene 4 elementos");
  return {s[0].cast<std::string>(), s[1].cast<std::vector<PythonTrack>>(),
          s[2].cast<std::vector<std::int64_t>>(), s[3].cast<std::vector<PythonCrop>>()};
}

void RegisterResults(py::module_& module) {
  py::class_<PythonTrack>(module, "Track",
                          "Un objeto seguido de un fotograma a otro, en un fotograma.")
      .def_readonly("id", &PythonTrack::id, "1 para el primero de la pasada; nunca se reutiliza.")
      .def_readonly("state", &PythonTrack::state, "'nuevo', 'estable' o 'perdido'.")
      .def_readonly(
          "corners", &PythonTrack::corners,
          "4 × 2 float64: la esquina superior izquierda primero, en el sentido de las agujas "
          "del reloj (modo contornos); si no, None.")
      .def_readonly("line", &PythonTrack::line,
                    "(rho, theta) float64 (modos hough y hough-multiescala); si no, None.")
      .def_readonly("segment", &PythonTrack::segment,
                    "(x1, y1, x2, y2) float64 (modo hough-prob); si no, None.")
      .def_readonly("seen", &PythonTrack::seen, "Los fotogramas en que se halló.")
      .def_readonly("age", &PythonTrack::age, "Los fotogramas desde que nació, ese incluido.")
      .def_readonly("raw_index", &PythonTrack::raw_index,
                    "El índice de lo hallado que tomó en quads, lines o segments del fotograma; "
                    "None si está perdido.")
      .def("__repr__",
           [](const PythonTrack& t) {
             return "Track(id=" + std::to_string(t.id) + ", state='" + t.state +
                    "', seen=" + std::to_string(t.seen) + ", age=" + std::to_string(t.age) + ")";
           })
      .def(py::pickle(&TrackState, &TrackFromState));
  py::class_<PythonCrop>(module, "TrackCrop",
                         "El recorte de un objeto estable, de su mejor fotograma.")
      .def_readonly("id", &PythonCrop::id)
      .def_readonly("image", &PythonCrop::image, "Alto × ancho × 3 uint8, enderezado.")
      .def_readonly("corners", &PythonCrop::corners, "4 × 2 float64: de dónde se recortó.")
      .def_readonly("seconds", &PythonCrop::seconds, "El tiempo del fotograma del que se recortó.")
      .def_readonly("frame", &PythonCrop::frame, "El número de ese fotograma, desde 0.")
      .def_readonly("sharpness", &PythonCrop::sharpness, "Lo nítido que era allí su contorno.")
      .def(py::pickle(&CropState, &CropFromState));
  py::class_<PythonTrackedFrame>(module, "TrackedFrame",
                                 "Lo que Tracker.update() dice de un fotograma.")
      .def_readonly("mode", &PythonTrackedFrame::mode, "El modo del análisis que se sigue.")
      .def_readonly("tracks", &PythonTrackedFrame::tracks, "Los objetos vivos, por su id.")
      .def_readonly("ended", &PythonTrackedFrame::ended,
                    "Los id de los que acabaron en este fotograma.")
      .def_readonly(
          "crops", &PythonTrackedFrame::crops,
          "Los recortes de los que acabaron aquí tras llegar a estables (best_crops=True).")
      .def(py::pickle(&FrameState, &FrameFromState));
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
  RegisterResults(module);
  py::class_<Tracker>(module, "Tracker", kTrackerDoc)
      .def(py::init(&MakeTracker))
      .def("update", &Update, py::arg("result"), py::arg("t"), py::arg("frame") = py::none())
      .def("finish", [](Tracker& tracker) { return Converted(tracker.Finish()); })
      .def("best_crops", [](const Tracker& tracker) { return Converted(tracker.BestCrops()); });
  // Positional only: the package's crop() names and documents them.
  module.def("crop", &CropImage);
}
