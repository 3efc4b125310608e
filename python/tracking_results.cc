#include "python/tracking_results.h"

#include <pybind11/stl.h>

#include <cstring>

#include "analysis/modes.h"

using analysis::RecordOf;
using analysis::ResultKind;
using rectangulos::AnalysisMode;
using rectangulos::Track;
using rectangulos::TrackCrop;
using rectangulos::TrackedFrame;

namespace py = pybind11;

namespace tracking_python {

namespace {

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

}  // namespace

std::string TypeName(const py::handle& value) {
  return py::str(py::type::of(value).attr("__name__")).cast<std::string>();
}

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

}  // namespace tracking_python
