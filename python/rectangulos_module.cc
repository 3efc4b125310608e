// The extension module rectangulos._rectangulos behind the Python package rectangulos (the
// package's __init__.py names its arguments): Analyse over NumPy images. analyse() returns new
// arrays that belong to the caller; the two images share their memory with the cv::Mat that
// Analyse made, which they keep alive. It releases the interpreter lock while the frame is
// analysed, so other Python threads run meanwhile: they must not change the image until analyse()
// returns. Its arguments arrive as Python objects and are checked here, so that an error never
// shows the image (pybind11's own message would print every argument), the image's shape before
// it is copied (analysis/frame_cost.h), and a pickled result as it is loaded. Its messages are
// Spanish; the names of its arguments are the API's.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>
#include <vector>

#include "analysis/frame_cost.h"
#include "analysis/frame_region.h"
#include "analysis/modes.h"
#include "python/tracking_binding.h"
#include "rectangulos/analysis.h"
#include "rectangulos/filters.h"

using analysis::ClippedRegion;
using analysis::kModes;
using analysis::ModeRecord;
using analysis::ModeWithCommandName;
using analysis::RecordOf;
using analysis::ResultKind;
using analysis::ShapeRefusal;
using analysis::ShapeRefusalMessage;
using rectangulos::Analyse;
using rectangulos::AnalyseRegion;
using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;
using rectangulos::DistinctQuadrilaterals;
using rectangulos::FrameAnalysis;
using rectangulos::kMaxThreshold;
using rectangulos::kMinThreshold;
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

// The name of object's type, as Python's own messages give it ("list", "float").
std::string TypeName(const py::handle& object) {
  return Text(py::type::of(object).attr("__name__"));
}

// The image's channels: 1 for height x width (grey), else its third dimension.
int Channels(const py::array& array) {
  return array.ndim() == 2 ? 1 : static_cast<int>(array.ndim() == 3 ? array.shape(2) : 0);
}

// The image, checked to be an 8-bit frame's pixels, grey, BGR or BGRA.
py::array CheckedImage(const py::handle& image) {
  if (!py::isinstance<py::array>(image)) {
    throw py::type_error("image espera un array de NumPy, no " + TypeName(image));
  }
  const auto array = py::reinterpret_borrow<py::array>(image);
  if (!py::isinstance<py::array_t<std::uint8_t>>(array)) {
    throw py::type_error("image espera un array de uint8, no de " + Text(array.dtype()));
  }
  const std::string shape = Text(array.attr("shape"));
  const int channels = Channels(array);
  if (channels != 1 && channels != 3 && channels != 4) {
    throw py::value_error(
        "image espera alto × ancho (gris), alto × ancho × 3 (BGR) o alto × ancho × 4 (BGRA), "
        "no la forma " +
        shape);
  }
  if (array.size() == 0) throw py::value_error("image no tiene píxeles: forma " + shape);
  if (array.shape(0) > INT_MAX || array.shape(1) > INT_MAX) {
    throw py::value_error("image es demasiado grande: forma " + shape);
  }
  return array;
}

// Refuses a frame of the image's shape that the mode cannot analyse, before anything is copied:
// the analysis would refuse it too, once the image were copied or converted.
void CheckShape(const py::array& image, AnalysisMode mode) {
  const cv::Size size(static_cast<int>(image.shape(1)), static_cast<int>(image.shape(0)));
  if (const std::optional<std::string> cause = ShapeRefusal(mode, size)) {
    throw py::value_error(ShapeRefusalMessage(size, *cause));
  }
}

// The image's pixels, copied when its rows or pixels are not stored one after another (a crop, a
// transposed or reversed view) so that a cv::Mat can point at them.
Image Contiguous(const py::array& image) {
  Image pixels = Image::ensure(image);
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

// A TypeError naming the argument and what it takes, and the type given, without its value.
py::type_error WrongType(const char* name, const char* wanted, const py::handle& value) {
  return py::type_error(std::string(name) + " espera " + wanted + ", no " + TypeName(value));
}

// images as a bool: a Python bool alone, as 0 or None there would be a mistake.
bool ImagesArgument(const py::handle& value) {
  if (!py::isinstance<py::bool_>(value)) throw WrongType("images", "un bool", value);
  return value.cast<bool>();
}

// Whether value is NumPy's bool, which has an integer's __index__ but is no number of votes.
bool IsNumpyBool(const py::handle& value) {
  return py::isinstance(value, py::module_::import("numpy").attr("bool_"));
}

// threshold as an int of kMinThreshold to kMaxThreshold: any Python or NumPy integer, bools
// apart; its value in the message only when it fits a long long (str() of a huge int fails).
int ThresholdArgument(const py::handle& value) {
  if (PyBool_Check(value.ptr()) || IsNumpyBool(value) || !PyIndex_Check(value.ptr())) {
    throw WrongType("threshold", "un int", value);
  }
  const auto number = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  if (!number) throw py::error_already_set();
  int overflow = 0;
  const long long threshold = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (overflow == 0 && threshold >= kMinThreshold && threshold <= kMaxThreshold) {
    return static_cast<int>(threshold);
  }
  throw py::value_error("threshold espera un número entero de " + std::to_string(kMinThreshold) +
                        " a " + std::to_string(kMaxThreshold) +
                        (overflow == 0 ? ", no " + std::to_string(threshold) : std::string()));
}

std::string CommandNames() {
  std::string names;
  for (const ModeRecord& record : kModes) {
    names += std::string(names.empty() ? "" : ", ") + "'" + record.command_name + "'";
  }
  return names;
}

// The mode a str names; nothing for another str, such as one that is not UTF-8 (a lone
// surrogate), which no mode's name is.
std::optional<AnalysisMode> ModeNamed(const py::str& name) {
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(name.ptr(), &size);
  if (!utf8) {
    PyErr_Clear();
    return std::nullopt;
  }
  return ModeWithCommandName(std::string_view(utf8, static_cast<size_t>(size)));
}

// "modo desconocido 'x'; mode espera uno de ...", with the name as Python writes it.
std::string UnknownModeText(const py::handle& name) {
  return "modo desconocido " + Text(py::repr(name)) + "; mode espera uno de " + CommandNames();
}

AnalysisMode ModeArgument(const py::handle& value) {
  if (!py::isinstance<py::str>(value)) throw WrongType("mode", "un str", value);
  if (const std::optional<AnalysisMode> mode = ModeNamed(py::reinterpret_borrow<py::str>(value)))
    return *mode;
  throw py::value_error(UnknownModeText(value));
}

// One number of region as an int: any Python or NumPy integer but a bool, that fits an int.
int RegionNumber(const py::handle& value) {
  if (PyBool_Check(value.ptr()) || IsNumpyBool(value) || !PyIndex_Check(value.ptr())) {
    throw WrongType("region", "cuatro int (x, y, ancho, alto)", value);
  }
  const auto number = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  if (!number) throw py::error_already_set();
  int overflow = 0;
  const long long got = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (overflow != 0 || got < INT_MIN || got > INT_MAX) {
    throw py::value_error("region espera números enteros de " + std::to_string(INT_MIN) + " a " +
                          std::to_string(INT_MAX));
  }
  return static_cast<int>(got);
}

// region as (x, y, width, height), None for the whole image; a region with no pixel of the
// image, once clipped to it, is refused here in Spanish.
std::optional<cv::Rect> RegionArgument(const py::handle& value, const py::array& pixels) {
  if (value.is_none()) return std::nullopt;
  if (!py::isinstance<py::tuple>(value) && !py::isinstance<py::list>(value)) {
    throw WrongType("region", "una tupla (x, y, ancho, alto) o None", value);
  }
  const auto items = py::reinterpret_borrow<py::sequence>(value);
  if (py::len(items) != 4) {
    throw py::value_error("region espera cuatro números (x, y, ancho, alto), no " +
                          std::to_string(py::len(items)));
  }
  const cv::Rect region(RegionNumber(items[0]), RegionNumber(items[1]), RegionNumber(items[2]),
                        RegionNumber(items[3]));
  const cv::Size size(static_cast<int>(pixels.shape(1)), static_cast<int>(pixels.shape(0)));
  if (ClippedRegion(region, size).empty()) {
    throw py::value_error("region no tiene ningún píxel de la imagen de " +
                          std::to_string(size.width) + " × " + std::to_string(size.height) + ": (" +
                          std::to_string(region.x) + ", " + std::to_string(region.y) + ", " +
                          std::to_string(region.width) + ", " + std::to_string(region.height) +
                          ")");
  }
  return region;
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
                            const py::object& threshold, const py::object& images,
                            const py::object& region) {
  const py::array array = CheckedImage(image);
  const AnalysisSettings settings{ModeArgument(mode), ThresholdArgument(threshold),
                                  ImagesArgument(images)};
  const std::optional<cv::Rect> within = RegionArgument(region, array);
  CheckShape(array, settings.mode);
  const Image pixels = Contiguous(array);
  FrameAnalysis found;
  {
    // pixels holds a reference to the array, so its memory stays while the lock is released.
    const py::gil_scoped_release release;
    found = within ? AnalyseRegion(BgrFrame(pixels), settings, *within)
                   : Analyse(BgrFrame(pixels), settings);
  }
  return Converted(found);
}

// quads as N x 4 x 2 integers, the shape analyse() gives them.
QuadList QuadsOf(const py::handle& quads) {
  const auto array = py::array::ensure(quads);
  if (!array || (array.dtype().kind() != 'i' && array.dtype().kind() != 'u')) {
    // An array by its elements' type; anything else, which NumPy may make an array of, by its own.
    const std::string given =
        py::isinstance<py::array>(quads) ? "de " + Text(array.dtype()) : TypeName(quads);
    throw py::type_error("quads espera un array de enteros, no " + given);
  }
  if (array.ndim() != 3 || array.shape(1) != 4 || array.shape(2) != 2) {
    throw py::value_error("quads espera N × 4 × 2, no la forma " + Text(array.attr("shape")));
  }
  const auto points = py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>(array);
  const auto* first = reinterpret_cast<const cv::Point*>(points.data());
  return QuadList(first, first + points.size() / 2);
}

py::array_t<std::int32_t> DistinctQuads(const py::object& quads) {
  const QuadList distinct = DistinctQuadrilaterals(QuadsOf(quads));
  return ArrayOf<std::int32_t>(distinct, {static_cast<py::ssize_t>(distinct.size() / 4), 4, 2});
}

// A filter's range as (low, high), None when off; any two real numbers but bools, checked by
// FilterRanges.
std::optional<rectangulos::Range> RangeArgument(const char* name, const py::handle& value) {
  if (value.is_none()) return std::nullopt;
  if (!py::isinstance<py::tuple>(value) && !py::isinstance<py::list>(value)) {
    throw WrongType(name, "una tupla (mínimo, máximo) o None", value);
  }
  const auto items = py::reinterpret_borrow<py::sequence>(value);
  if (py::len(items) != 2) throw py::value_error(std::string(name) + " espera dos números");
  double ends[2];
  for (int i = 0; i < 2; ++i) {
    const py::object end = items[i];
    if (PyBool_Check(end.ptr()) || IsNumpyBool(end) || !PyNumber_Check(end.ptr()) ||
        py::isinstance<py::str>(end)) {
      throw WrongType(name, "dos números", end);
    }
    ends[i] = PyFloat_AsDouble(end.ptr());
    if (PyErr_Occurred()) throw py::error_already_set();
  }
  return rectangulos::Range{ends[0], ends[1]};
}

// The filters' numbers against their ranges, told in Spanish by the Python names.
void CheckFilterRanges(const rectangulos::DetectionFilters& filters) {
  const auto finite = [](const rectangulos::Range& range) {
    return std::isfinite(range.low) && std::isfinite(range.high);
  };
  const auto& area = filters.quad_area;
  if (area && !(finite(*area) && area->low >= 0 && area->low <= area->high)) {
    throw py::value_error("area espera (mínimo, máximo) con 0 <= mínimo <= máximo");
  }
  const auto& aspect = filters.quad_aspect;
  if (aspect && !(finite(*aspect) && aspect->low >= 1 && aspect->low <= aspect->high)) {
    throw py::value_error("aspect espera (mínimo, máximo) con 1 <= mínimo <= máximo");
  }
  const auto& direction = filters.direction;
  if (direction && !(finite(*direction) && direction->low >= 0 && direction->low <= 180 &&
                     direction->high >= 0 && direction->high <= 180)) {
    throw py::value_error("direction espera dos ángulos de 0 a 180 grados");
  }
  const auto& length = filters.min_segment_length;
  if (length && !(std::isfinite(*length) && *length >= 0)) {
    throw py::value_error("min_length espera un número de 0 en adelante");
  }
}

// min_length as a number, None when off.
std::optional<double> LengthArgument(const py::handle& value) {
  if (value.is_none()) return std::nullopt;
  if (PyBool_Check(value.ptr()) || IsNumpyBool(value) || !PyNumber_Check(value.ptr()) ||
      py::isinstance<py::str>(value)) {
    throw WrongType("min_length", "un número o None", value);
  }
  const double length = PyFloat_AsDouble(value.ptr());
  if (PyErr_Occurred()) throw py::error_already_set();
  return length;
}

// The object behind a FrameAnalysis. FrameAnalysis.__new__ alone (or a pickle that gives no
// state) makes one that holds none, whose memory pybind11 would hand out unconstructed.
const PythonAnalysis& Held(const py::handle& found) {
  if (!py::isinstance<PythonAnalysis>(found)) throw WrongType("self", "un FrameAnalysis", found);
  auto* instance = reinterpret_cast<py::detail::instance*>(found.ptr());
  if (!instance->get_value_and_holder().holder_constructed()) {
    throw py::type_error(
        "este FrameAnalysis está vacío: solo analyse() y pickle dan uno con contenido");
  }
  return found.cast<const PythonAnalysis&>();
}

// A property that reads one field.
template <auto Field>
auto FieldOf(const py::handle& found) {
  return Held(found).*Field;
}

// What pickles a FrameAnalysis: its fields in order.
py::object State(const py::handle& found) {
  const PythonAnalysis& held = Held(found);
  return py::make_tuple(held.mode, held.quads, held.lines, held.segments, held.annotated,
                        held.edges);
}

// The reduction protocol 2 makes, for every protocol: below 2, pickle would rebuild the object
// through copyreg's _reconstructor, whose base class pybind11 cannot make (the interpreter
// aborts).
py::tuple Reduction(const py::handle& found) {
  return py::make_tuple(py::module_::import("copyreg").attr("__newobj__"),
                        py::make_tuple(py::type::of(found)), State(found));
}

py::value_error BadState(const std::string& why) {
  return py::value_error("el estado de FrameAnalysis no es válido: " + why);
}

// The detections and images of a pickled FrameAnalysis are those its mode gives: only its own
// kind of detection, and an edge image exactly when the mode has one and the frame was drawn.
void CheckAgreesWithMode(const PythonAnalysis& found, const ModeRecord& record) {
  const auto only_own = [&](const py::array& array, ResultKind kind, const char* name) {
    if (array.size() > 0 && record.result != kind) {
      throw BadState(std::string("el modo ") + record.command_name + " no da " + name);
    }
  };
  only_own(found.quads, ResultKind::kQuadrilaterals, "quads");
  only_own(found.lines, ResultKind::kLines, "lines");
  only_own(found.segments, ResultKind::kSegments, "segments");
  const bool drawn = !found.annotated.is_none();
  if (found.edges.is_none() == (drawn && record.edge_image)) {
    throw BadState(std::string("edges no es lo que da el modo ") + record.command_name);
  }
  if (drawn && !found.edges.is_none() &&
      !found.edges.attr("shape").equal(found.annotated.attr("shape"))) {
    throw BadState("edges no tiene la forma de annotated");
  }
}

// A pickled list of detections: an array of Element, N x the given trailing dimensions, as
// analyse() makes it.
template <typename Element>
py::array_t<Element> StateDetections(const py::handle& item, const char* name,
                                     const std::vector<py::ssize_t>& trailing) {
  if (py::isinstance<py::array_t<Element>>(item)) {
    const auto array = py::reinterpret_borrow<py::array_t<Element>>(item);
    const std::vector<py::ssize_t> shape(array.shape(), array.shape() + array.ndim());
    if (shape.size() == trailing.size() + 1 &&
        std::equal(trailing.begin(), trailing.end(), shape.begin() + 1)) {
      return array;
    }
  }
  throw BadState(std::string(name) + " no es un array de " + Text(py::dtype::of<Element>()) +
                 " como los que da analyse()");
}

// A pickled image: None, or height x width x 3 uint8 as analyse() draws it.
py::object StateImage(const py::handle& item, const char* name) {
  if (item.is_none()) return py::none();
  if (py::isinstance<py::array_t<std::uint8_t>>(item)) {
    const auto image = py::reinterpret_borrow<py::array>(item);
    if (image.ndim() == 3 && image.shape(2) == 3 && image.size() > 0) return std::move(image);
  }
  throw BadState(std::string(name) + " no es None ni una imagen alto × ancho × 3 de uint8");
}

// A FrameAnalysis's fields from a pickle, which may come from anywhere: checked to be what
// analyse() could have returned.
PythonAnalysis FromState(const py::object& state) {
  if (!py::isinstance<py::tuple>(state) || py::len(state) != 6) {
    throw BadState("no es una tupla de 6 elementos");
  }
  const auto items = state.cast<py::tuple>();
  const std::optional<AnalysisMode> mode =
      py::isinstance<py::str>(items[0]) ? ModeNamed(items[0].cast<py::str>()) : std::nullopt;
  if (!mode) throw BadState(UnknownModeText(items[0]));
  PythonAnalysis found{RecordOf(*mode).command_name,
                       StateDetections<std::int32_t>(items[1], "quads", {4, 2}),
                       StateDetections<float>(items[2], "lines", {2}),
                       StateDetections<std::int32_t>(items[3], "segments", {4}),
                       StateImage(items[4], "annotated"),
                       StateImage(items[5], "edges")};
  CheckAgreesWithMode(found, RecordOf(*mode));
  return found;
}

// The items of an array of detections, copied into a C-ordered one first when its elements
// are not stored one after another (a pickled state may hold any view).
template <typename Item, typename Element>
std::vector<Item> ItemsOf(const py::array_t<Element>& array) {
  const auto packed = py::array_t<Element, py::array::c_style | py::array::forcecast>(array);
  const auto* first = reinterpret_cast<const Item*>(packed.data());
  return std::vector<Item>(first, first + packed.size() * sizeof(Element) / sizeof(Item));
}

// The detections of a FrameAnalysis as Analyse gives them.
FrameAnalysis Detections(const PythonAnalysis& held) {
  FrameAnalysis found;
  found.mode = ModeWithCommandName(held.mode).value();
  found.quads = ItemsOf<cv::Point>(held.quads);
  found.lines = ItemsOf<cv::Vec2f>(held.lines);
  found.segments = ItemsOf<cv::Vec4i>(held.segments);
  return found;
}

PythonAnalysis FilterAnalysis(const py::object& found, const py::object& area,
                              const py::object& aspect, const py::object& direction,
                              const py::object& min_length) {
  const PythonAnalysis& held = Held(found);
  const rectangulos::DetectionFilters filters{
      RangeArgument("area", area), RangeArgument("aspect", aspect),
      RangeArgument("direction", direction), LengthArgument(min_length)};
  CheckFilterRanges(filters);
  PythonAnalysis kept = Converted(rectangulos::FilterDetections(Detections(held), filters));
  kept.annotated = held.annotated;
  kept.edges = held.edges;
  return kept;
}

// What a property of FrameAnalysis holds and, from the modes' records, which modes fill it:
// "...; modo contornos.", "...; modos hough y hough-multiescala.".
std::string Found(const char* what, ResultKind result) {
  std::vector<const char*> names;
  for (const ModeRecord& record : kModes) {
    if (record.result == result) names.push_back(record.command_name);
  }
  std::string found = std::string(what) + (names.size() == 1 ? "; modo " : "; modos ");
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) found += i + 1 == names.size() ? " y " : ", ";
    found += names[i];
  }
  return found + ".";
}

}  // namespace

PYBIND11_MODULE(_rectangulos, module) {
  module.doc() = "Busca rectángulos y rectas en fotogramas de vídeo (Detección de rectángulos).";
  py::class_<PythonAnalysis>(module, "FrameAnalysis",
                             "Lo que analyse() halló en un fotograma, y las imágenes que dibujó.")
      .def(py::init([](const py::args&) -> PythonAnalysis {
        throw py::type_error("FrameAnalysis no se construye: lo devuelve analyse()");
      }))
      .def_property_readonly("mode", &FieldOf<&PythonAnalysis::mode>, "El nombre del modo.")
      .def_property_readonly("quads", &FieldOf<&PythonAnalysis::quads>,
                             Found("N × 4 × 2 int32: los vértices (x, y) de cada cuadrilátero",
                                   ResultKind::kQuadrilaterals)
                                 .c_str())
      .def_property_readonly(
          "lines", &FieldOf<&PythonAnalysis::lines>,
          Found("N × 2 float32: (rho, theta) de cada recta", ResultKind::kLines).c_str())
      .def_property_readonly(
          "segments", &FieldOf<&PythonAnalysis::segments>,
          Found("N × 4 int32: (x1, y1, x2, y2) de cada segmento", ResultKind::kSegments).c_str())
      .def_property_readonly("annotated", &FieldOf<&PythonAnalysis::annotated>,
                             "Alto × ancho × 3 uint8: el fotograma con lo hallado dibujado "
                             "encima; None con images=False.")
      .def_property_readonly("edges", &FieldOf<&PythonAnalysis::edges>,
                             "Alto × ancho × 3 uint8: la imagen de bordes de Canny; None en el "
                             "modo contornos y con images=False.")
      .def(py::pickle(&State, &FromState))
      .def("__reduce__", &Reduction);
  py::tuple modes(kModes.size());
  for (size_t i = 0; i < kModes.size(); ++i) modes[i] = kModes[i].command_name;
  module.attr("modes") = modes;
  module.attr("__version__") = rectangulos::Version();
  // Positional only: the package's analyse() names and documents them.
  module.def("analyse", &AnalyseImage);
  module.def("distinct_quadrilaterals", &DistinctQuads);
  module.def("filter_detections", &FilterAnalysis);
  RegisterTracking(module);
}
