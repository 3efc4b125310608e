// The settings a user tunes in the panel and a batch run of the command takes: mode, threshold,
// region, the filters after the analysis, the panel's speed and, when given, tracking. Kept as a
// small JSON file of a format version of its own ("Guardar ajustes…" and "Abrir ajustes…" in
// the panel, the command's --ajustes), read whole or not at all: a file of another version, or
// damaged, is refused with a Spanish reason and changes nothing. Also how the command writes
// the filters that ran, and reads its options' values of the same kinds. Plain values and
// functions; any thread.
#ifndef SETTINGS_SHARED_SETTINGS_H_
#define SETTINGS_SHARED_SETTINGS_H_

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "rectangulos/analysis.h"
#include "rectangulos/filters.h"

/// What a settings file holds.
struct SharedSettings {
  rectangulos::AnalysisMode mode = rectangulos::AnalysisMode::kContours;
  int threshold = rectangulos::kDefaultThreshold;
  /// The part of the frame analysed; the whole frame when none.
  std::optional<cv::Rect> region = std::nullopt;
  /// The filters after the analysis, each off unless given.
  rectangulos::DetectionFilters filters;
  /// Times the video's own rate the panel plays at, one of kSpeeds; none for "Máxima", as fast
  /// as frames can be read and analysed.
  std::optional<double> speed = std::nullopt;
  /// Whether tracking is on; none when the file does not say.
  std::optional<bool> tracking = std::nullopt;

  bool operator==(const SharedSettings& other) const;
};

/// The format version written, and the only one read.
inline constexpr int kSettingsVersion = 1;
/// The speeds a file may give, after "Máxima".
inline constexpr double kSpeeds[] = {0.25, 0.5, 1, 2};
/// Settings read, or why not (a Spanish reason, lower case, without a final stop: "no es JSON
/// válido (línea 2, columna 5)").
struct SettingsRead {
  std::optional<SharedSettings> settings;
  std::string error;
};

/// The settings in text, a settings file's contents; its version checked before the rest.
SettingsRead SettingsFromJson(std::string_view text);
/// The settings as a file's contents, one member a line.
std::string SettingsJson(const SharedSettings& settings);

/// The filters given, as a JSON object of the settings file's "filtros": {"area":[1000,5e4],
/// "aspecto":[1,2],"direccion":[170,10],"longitud_minima":30}, the members of the filters
/// given alone; {} with none. For the command's lines, to say which filters ran.
std::string FiltersJson(const rectangulos::DetectionFilters& filters);

/// The analysis's settings of these: mode and threshold, with images (the region is
/// rectangulos::AnalyseRegion's argument, SharedSettings::region).
rectangulos::AnalysisSettings AnalysisSettingsOf(const SharedSettings& settings);

/// A region from an option's text "X,Y,ANCHO,ALTO" (integers, ANCHO and ALTO from 1), or why
/// not, as the file's region is checked.
std::variant<cv::Rect, std::string> RegionFromText(std::string_view text);
/// A region as an option's text gives it, "X,Y,ANCHO,ALTO": "10,20,320,200".
std::string RegionText(const cv::Rect& region);
/// A filter's range from an option's text "MÍNIMO,MÁXIMO" (numbers with a decimal point), or
/// why not; its ends are checked by FiltersOutOfRange.
std::variant<rectangulos::Range, std::string> RangeFromText(std::string_view text);
/// Why a filter of settings is out of its range ("«filtros.area» debe ser …"), or nothing.
std::optional<std::string> FiltersOutOfRange(const rectangulos::DetectionFilters& filters);

#endif  // SETTINGS_SHARED_SETTINGS_H_
