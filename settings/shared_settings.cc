#include "settings/shared_settings.h"

#include <charconv>
#include <cmath>
#include <set>
#include <vector>

#include "analysis/modes.h"
#include "settings/json_value.h"

using analysis::kModes;
using analysis::ModeWithCommandName;
using analysis::RecordOf;
using rectangulos::AnalysisSettings;
using rectangulos::DetectionFilters;
using rectangulos::Range;

namespace {

constexpr const char* kFormat = "rectangulos-ajustes";
// The largest corner and size a region is given: two of them still add up within an int.
constexpr double kMaxRegionNumber = 1e9;

// Why the settings cannot be taken, thrown to stop reading them.
struct Refusal {
  std::string why;
};

const double* Number(const JsonValue& value) { return std::get_if<double>(&value.value); }

// value as an integer from low to high; else the refusal why.
int Integer(const JsonValue& value, double low, double high, const std::string& why) {
  const double* number = Number(value);
  if (!number || *number != std::floor(*number) || *number < low || *number > high) {
    throw Refusal{why};
  }
  return static_cast<int>(*number);
}

// Every key of object is one of known (prefix names the object in the message).
void OnlyKnownKeys(const JsonObject& object, const std::set<std::string>& known,
                   const std::string& prefix) {
  for (const auto& [key, value] : object) {
    if (!known.count(key)) throw Refusal{"la clave «" + prefix + key + "» no es de los ajustes"};
  }
}

const JsonValue* Member(const JsonObject& object, const std::string& key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &found->second;
}

std::string ModeNames() {
  std::string names;
  for (size_t i = 0; i < kModes.size(); ++i) {
    names += std::string(i == 0                   ? ""
                         : i + 1 == kModes.size() ? " o "
                                                  : ", ") +
             kModes[i].command_name;
  }
  return names;
}

rectangulos::AnalysisMode ModeOf(const JsonValue* value) {
  const std::string* name = value ? std::get_if<std::string>(&value->value) : nullptr;
  const std::optional<rectangulos::AnalysisMode> mode =
      name ? ModeWithCommandName(*name) : std::nullopt;
  if (!mode) throw Refusal{"«modo» debe ser " + ModeNames()};
  return *mode;
}

std::optional<cv::Rect> RegionOf(const JsonValue* value) {
  if (!value || std::holds_alternative<std::nullptr_t>(value->value)) return std::nullopt;
  const std::string why =
      "«region» debe ser null o [x, y, ancho, alto], números enteros, x e y de 0 en adelante, "
      "ancho y alto de 1 en adelante";
  const JsonArray* items = std::get_if<JsonArray>(&value->value);
  if (!items || items->size() != 4) throw Refusal{why};
  int numbers[4];
  for (int i = 0; i < 4; ++i)
    numbers[i] = Integer((*items)[i], i < 2 ? 0 : 1, kMaxRegionNumber, why);
  return cv::Rect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// A filter's [low, high]; any two numbers, their ranges checked with the rest.
Range RangeOf(const JsonValue& value, const std::string& why) {
  const JsonArray* items = std::get_if<JsonArray>(&value.value);
  if (!items || items->size() != 2 || !Number((*items)[0]) || !Number((*items)[1])) {
    throw Refusal{why};
  }
  return Range{*Number((*items)[0]), *Number((*items)[1])};
}

constexpr const char* kAreaRule =
    "«filtros.area» debe ser [mínimo, máximo], con 0 <= mínimo <= máximo";
constexpr const char* kAspectRule =
    "«filtros.aspecto» debe ser [mínimo, máximo], con 1 <= mínimo <= máximo";
constexpr const char* kDirectionRule =
    "«filtros.direccion» debe ser [desde, hasta], ángulos de 0 a 180 grados";
constexpr const char* kLengthRule = "«filtros.longitud_minima» debe ser un número de 0 en adelante";

DetectionFilters FiltersOf(const JsonValue* value) {
  DetectionFilters filters;
  if (!value) return filters;
  const JsonObject* object = std::get_if<JsonObject>(&value->value);
  if (!object) throw Refusal{"«filtros» debe ser un objeto"};
  OnlyKnownKeys(*object, {"area", "aspecto", "direccion", "longitud_minima"}, "filtros.");
  if (const JsonValue* area = Member(*object, "area"))
    filters.quad_area = RangeOf(*area, kAreaRule);
  if (const JsonValue* aspect = Member(*object, "aspecto")) {
    filters.quad_aspect = RangeOf(*aspect, kAspectRule);
  }
  if (const JsonValue* direction = Member(*object, "direccion")) {
    filters.direction = RangeOf(*direction, kDirectionRule);
  }
  if (const JsonValue* length = Member(*object, "longitud_minima")) {
    if (!Number(*length)) throw Refusal{kLengthRule};
    filters.min_segment_length = *Number(*length);
  }
  if (const std::optional<std::string> out = FiltersOutOfRange(filters)) throw Refusal{*out};
  return filters;
}

std::optional<double> SpeedOf(const JsonValue* value) {
  if (!value || std::holds_alternative<std::nullptr_t>(value->value)) return std::nullopt;
  const double* speed = Number(*value);
  for (const double known : kSpeeds) {
    if (speed && *speed == known) return known;
  }
  throw Refusal{"«velocidad» debe ser null (Máxima) o 0.25, 0.5, 1 o 2"};
}

std::optional<bool> TrackingOf(const JsonValue* value) {
  if (!value) return std::nullopt;
  const bool* on = std::get_if<bool>(&value->value);
  if (!on) throw Refusal{"«seguimiento» debe ser true o false"};
  return *on;
}

// The file's format and version, before anything else: a file of another version may hold
// anything.
void CheckVersion(const JsonObject& object) {
  const JsonValue* format = Member(object, "formato");
  const std::string* name = format ? std::get_if<std::string>(&format->value) : nullptr;
  if (!name || *name != kFormat) {
    throw Refusal{"no es un archivo de ajustes de Detección de rectángulos"};
  }
  const JsonValue* version = Member(object, "version");
  if (!version) throw Refusal{"no dice su versión («version»)"};
  const int number = Integer(*version, -1e9, 1e9, "«version» debe ser un número entero");
  const std::string reads = "lee el formato " + std::to_string(kSettingsVersion);
  if (number > kSettingsVersion) {
    throw Refusal{"es de una versión más nueva del programa (formato " + std::to_string(number) +
                  "; este " + reads + ")"};
  }
  if (number < kSettingsVersion) {
    throw Refusal{"es de un formato anterior (" + std::to_string(number) +
                  "), que este programa ya no lee (" + reads + ")"};
  }
}

SharedSettings SettingsOf(const JsonValue& document) {
  const JsonObject* object = std::get_if<JsonObject>(&document.value);
  if (!object) throw Refusal{"no es un archivo de ajustes de Detección de rectángulos"};
  CheckVersion(*object);
  OnlyKnownKeys(
      *object,
      {"formato", "version", "modo", "umbral", "region", "filtros", "velocidad", "seguimiento"},
      "");
  SharedSettings settings;
  settings.mode = ModeOf(Member(*object, "modo"));
  const JsonValue* threshold = Member(*object, "umbral");
  const std::string threshold_rule = "«umbral» debe ser un número entero de " +
                                     std::to_string(rectangulos::kMinThreshold) + " a " +
                                     std::to_string(rectangulos::kMaxThreshold);
  if (!threshold) throw Refusal{threshold_rule};
  settings.threshold =
      Integer(*threshold, rectangulos::kMinThreshold, rectangulos::kMaxThreshold, threshold_rule);
  settings.region = RegionOf(Member(*object, "region"));
  settings.filters = FiltersOf(Member(*object, "filtros"));
  settings.speed = SpeedOf(Member(*object, "velocidad"));
  settings.tracking = TrackingOf(Member(*object, "seguimiento"));
  return settings;
}

std::string Pair(double a, double b) { return "[" + JsonNumber(a) + "," + JsonNumber(b) + "]"; }

bool SameRange(const std::optional<Range>& a, const std::optional<Range>& b) {
  return a.has_value() == b.has_value() && (!a || (a->low == b->low && a->high == b->high));
}

// The numbers of text, split at commas, each read whole; none when one is not a number.
template <typename Number>
std::optional<std::vector<Number>> NumbersIn(std::string_view text) {
  std::vector<Number> numbers;
  for (;;) {
    const size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    Number number{};
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
    if (part.empty() || error != std::errc() || end != part.data() + part.size()) {
      return std::nullopt;
    }
    numbers.push_back(number);
    if (comma == std::string_view::npos) return numbers;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

bool SharedSettings::operator==(const SharedSettings& other) const {
  const DetectionFilters& a = filters;
  const DetectionFilters& b = other.filters;
  return mode == other.mode && threshold == other.threshold && region == other.region &&
         SameRange(a.quad_area, b.quad_area) && SameRange(a.quad_aspect, b.quad_aspect) &&
         SameRange(a.direction, b.direction) && a.min_segment_length == b.min_segment_length &&
         speed == other.speed && tracking == other.tracking;
}

SettingsRead SettingsFromJson(std::string_view text) {
  const JsonRead json = ReadJson(text);
  if (!json.value) {
    return {std::nullopt, json.error + " (línea " + std::to_string(json.line) + ", columna " +
                              std::to_string(json.column) + ")"};
  }
  try {
    return {SettingsOf(*json.value), ""};
  } catch (const Refusal& refusal) {
    return {std::nullopt, refusal.why};
  }
}

std::string SettingsJson(const SharedSettings& settings) {
  std::string region = "null";
  if (const auto& r = settings.region) {
    region = "[" + std::to_string(r->x) + ", " + std::to_string(r->y) + ", " +
             std::to_string(r->width) + ", " + std::to_string(r->height) + "]";
  }
  std::string json =
      "{\n  \"formato\": " + JsonString(kFormat) +
      ",\n  \"version\": " + std::to_string(kSettingsVersion) +
      ",\n  \"modo\": " + JsonString(RecordOf(settings.mode).command_name) +
      ",\n  \"umbral\": " + std::to_string(settings.threshold) + ",\n  \"region\": " + region +
      ",\n  \"filtros\": " + FiltersJson(settings.filters) +
      ",\n  \"velocidad\": " + (settings.speed ? JsonNumber(*settings.speed) : "null");
  if (settings.tracking)
    json += ",\n  \"seguimiento\": " + std::string(*settings.tracking ? "true" : "false");
  return json + "\n}\n";
}

std::string FiltersJson(const DetectionFilters& filters) {
  std::string members;
  const auto add = [&members](const char* key, const std::string& value) {
    members += (members.empty() ? "\"" : ",\"") + std::string(key) + "\":" + value;
  };
  if (const auto& area = filters.quad_area) add("area", Pair(area->low, area->high));
  if (const auto& aspect = filters.quad_aspect) add("aspecto", Pair(aspect->low, aspect->high));
  if (const auto& direction = filters.direction) {
    add("direccion", Pair(direction->low, direction->high));
  }
  if (const auto& length = filters.min_segment_length) add("longitud_minima", JsonNumber(*length));
  return "{" + members + "}";
}

AnalysisSettings AnalysisSettingsOf(const SharedSettings& settings) {
  return AnalysisSettings{settings.mode, settings.threshold};
}

std::optional<std::string> FiltersOutOfRange(const DetectionFilters& filters) {
  const auto finite = [](const Range& r) { return std::isfinite(r.low) && std::isfinite(r.high); };
  const auto& area = filters.quad_area;
  if (area && !(finite(*area) && area->low >= 0 && area->low <= area->high)) return kAreaRule;
  const auto& aspect = filters.quad_aspect;
  if (aspect && !(finite(*aspect) && aspect->low >= 1 && aspect->low <= aspect->high)) {
    return kAspectRule;
  }
  const auto& d = filters.direction;
  if (d && !(finite(*d) && d->low >= 0 && d->low <= 180 && d->high >= 0 && d->high <= 180)) {
    return kDirectionRule;
  }
  const auto& length = filters.min_segment_length;
  if (length && !(std::isfinite(*length) && *length >= 0)) return kLengthRule;
  return std::nullopt;
}

std::variant<cv::Rect, std::string> RegionFromText(std::string_view text) {
  const std::optional<std::vector<int>> numbers = NumbersIn<int>(text);
  if (numbers && numbers->size() == 4) {
    const std::vector<int>& n = *numbers;
    const bool fits = n[0] >= 0 && n[1] >= 0 && n[2] >= 1 && n[3] >= 1 &&
                      n[0] <= kMaxRegionNumber && n[1] <= kMaxRegionNumber &&
                      n[2] <= kMaxRegionNumber && n[3] <= kMaxRegionNumber;
    if (fits) return cv::Rect(n[0], n[1], n[2], n[3]);
  }
  return std::string(
      "la región debe ser X,Y,ANCHO,ALTO: cuatro números enteros, X e Y de 0 en adelante, ANCHO "
      "y ALTO de 1 en adelante");
}

std::string RegionText(const cv::Rect& region) {
  return std::to_string(region.x) + "," + std::to_string(region.y) + "," +
         std::to_string(region.width) + "," + std::to_string(region.height);
}

std::variant<Range, std::string> RangeFromText(std::string_view text) {
  const std::optional<std::vector<double>> numbers = NumbersIn<double>(text);
  if (numbers && numbers->size() == 2) return Range{(*numbers)[0], (*numbers)[1]};
  return std::string(
      "se esperan dos números separados por una coma, MÍNIMO,MÁXIMO, con punto decimal");
}
