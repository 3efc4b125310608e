// The settings as JSON: every setting read back as written, each member refused when it is not
// what the format says, other versions refused first, and the command's option values.
#include "settings/shared_settings.h"

#include <gtest/gtest.h>

using rectangulos::AnalysisMode;
using rectangulos::Range;

namespace {

SharedSettings AllSet() {
  SharedSettings settings;
  settings.mode = AnalysisMode::kProbabilisticHough;
  settings.threshold = 57;
  settings.region = cv::Rect(12, 34, 320, 200);
  settings.filters.quad_area = Range{1000, 50000.5};
  settings.filters.quad_aspect = Range{1, 2.25};
  settings.filters.direction = Range{170, 10};
  settings.filters.min_segment_length = 30;
  settings.speed = 0.25;
  settings.tracking = true;
  return settings;
}

TEST(SharedSettings, ReadsBackWhatItWrites) {
  SharedSettings defaults;
  SharedSettings hough;
  hough.mode = AnalysisMode::kMultiScaleHough;
  hough.threshold = 1;
  hough.speed = 2;
  hough.tracking = false;
  for (const SharedSettings& settings : {defaults, AllSet(), hough}) {
    const std::string json = SettingsJson(settings);
    const SettingsRead read = SettingsFromJson(json);
    ASSERT_TRUE(read.settings) << read.error << "\n" << json;
    EXPECT_TRUE(*read.settings == settings) << json;
  }
  EXPECT_EQ(SettingsJson(AllSet()),
            "{\n  \"formato\": \"rectangulos-ajustes\",\n  \"version\": 1,\n"
            "  \"modo\": \"hough-prob\",\n  \"umbral\": 57,\n  \"region\": [12, 34, 320, 200],\n"
            "  \"filtros\": {\"area\":[1000,50000.5],\"aspecto\":[1,2.25],"
            "\"direccion\":[170,10],\"longitud_minima\":30},\n"
            "  \"velocidad\": 0.25,\n  \"seguimiento\": true\n}\n");
}

TEST(SharedSettings, DescribesTheFiltersGivenAlone) {
  rectangulos::DetectionFilters filters;
  EXPECT_EQ(FiltersJson(filters), "{}");
  filters.min_segment_length = 12.5;
  EXPECT_EQ(FiltersJson(filters), "{\"longitud_minima\":12.5}");
  filters.direction = Range{80, 100};
  EXPECT_EQ(FiltersJson(filters), "{\"direccion\":[80,100],\"longitud_minima\":12.5}");
}

// A file of version 1 with one member replaced (or added, or removed with an empty value).
std::string With(const std::string& key, const std::string& value) {
  std::string json = "{\"formato\": \"rectangulos-ajustes\", \"version\": 1";
  json += key == "modo" ? "" : ", \"modo\": \"hough\"";
  json += key == "umbral" ? "" : ", \"umbral\": 40";
  return json + (value.empty() ? "" : ", \"" + key + "\": " + value) + "}";
}

TEST(SharedSettings, RefusesEveryMemberThatIsNotWhatTheFormatSays) {
  const struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"[]", "no es un archivo de ajustes de Detección de rectángulos"},
      {"{\"version\": 1}", "no es un archivo de ajustes de Detección de rectángulos"},
      {"{\"formato\": \"otro\", \"version\": 1}", "no es un archivo de ajustes"},
      {"{\"formato\": \"rectangulos-ajustes\"}", "no dice su versión («version»)"},
      {"{\"formato\": \"rectangulos-ajustes\", \"version\": \"1\"}", "«version» debe ser"},
      {"{\"formato\": \"rectangulos-ajustes\", \"version\": 2, \"modo\": 7}",
       "es de una versión más nueva del programa (formato 2; este lee el formato 1)"},
      {"{\"formato\": \"rectangulos-ajustes\", \"version\": 0}",
       "es de un formato anterior (0), que este programa ya no lee (lee el formato 1)"},
      {"{\"formato\": \"rectangulos-ajustes\", \"version\": 1, \"umbral\": 40}",
       "«modo» debe ser contornos, hough, hough-prob o hough-multiescala"},
      {With("modo", "\"Hough\""), "«modo» debe ser"},
      {With("umbral", ""), "«umbral» debe ser un número entero de 1 a 100"},
      {With("umbral", "0"), "«umbral» debe ser un número entero de 1 a 100"},
      {With("umbral", "40.5"), "«umbral» debe ser"},
      {With("umbral", "true"), "«umbral» debe ser"},
      {With("region", "[1, 2, 3]"), "«region» debe ser null o [x, y, ancho, alto]"},
      {With("region", "[-1, 2, 3, 4]"), "«region» debe ser"},
      {With("region", "[1, 2, 0, 4]"), "«region» debe ser"},
      {With("region", "[1, 2, 3, 2000000000]"), "«region» debe ser"},
      {With("region", "\"1,2,3,4\""), "«region» debe ser"},
      {With("filtros", "[]"), "«filtros» debe ser un objeto"},
      {With("filtros", "{\"area\": [10]}"), "«filtros.area» debe ser [mínimo, máximo]"},
      {With("filtros", "{\"area\": [10, 5]}"), "«filtros.area» debe ser"},
      {With("filtros", "{\"area\": [-1, 5]}"), "«filtros.area» debe ser"},
      {With("filtros", "{\"aspecto\": [0.5, 2]}"), "«filtros.aspecto» debe ser"},
      {With("filtros", "{\"direccion\": [0, 190]}"), "«filtros.direccion» debe ser"},
      {With("filtros", "{\"longitud_minima\": \"5\"}"), "«filtros.longitud_minima» debe ser"},
      {With("filtros", "{\"longitud_minima\": -5}"), "«filtros.longitud_minima» debe ser"},
      {With("filtros", "{\"color\": 1}"), "la clave «filtros.color» no es de los ajustes"},
      {With("velocidad", "3"), "«velocidad» debe ser null (Máxima) o 0.25, 0.5, 1 o 2"},
      {With("velocidad", "\"x1\""), "«velocidad» debe ser"},
      {With("seguimiento", "1"), "«seguimiento» debe ser true o false"},
      {With("brillo", "1"), "la clave «brillo» no es de los ajustes"},
      {"{\"formato\": \"rectangulos-ajustes\", \"version\": 1, \"version\": 1}",
       "la clave «version» aparece dos veces (línea 1, columna 62)"},
      {"{\"formato\": \"rectangulos-ajustes\",\n \"version\": 1,,}",
       "no es JSON válido: falta una clave (línea 2, columna 15)"},
  };
  for (const Case& c : cases) {
    const SettingsRead read = SettingsFromJson(c.text);
    EXPECT_FALSE(read.settings) << c.text;
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.text << "\n" << read.error;
  }
  EXPECT_TRUE(SettingsFromJson(With("velocidad", "null")).settings);
  EXPECT_TRUE(SettingsFromJson(With("region", "null")).settings);
}

TEST(SharedSettings, ReadsTheCommandsOptionValues) {
  EXPECT_EQ(std::get<cv::Rect>(RegionFromText("10,20,300,200")), cv::Rect(10, 20, 300, 200));
  for (const char* wrong : {"", "10,20,300", "10,20,300,200,1", "a,b,c,d", "10,20,0,5", "-1,0,5,5",
                            "1, 2,3,4", "1,2,3,4 ", "1,2,3,99999999999"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(RegionFromText(wrong))) << wrong;
  }
  const Range range = std::get<Range>(RangeFromText("1.5,300"));
  EXPECT_EQ(range.low, 1.5);
  EXPECT_EQ(range.high, 300);
  for (const char* wrong : {"", "1", "1,2,3", "1;2", "1,5,", "x,2"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(RangeFromText(wrong))) << wrong;
  }
  rectangulos::DetectionFilters filters;
  filters.quad_area = std::get<Range>(RangeFromText("50,10"));
  EXPECT_EQ(*FiltersOutOfRange(filters),
            "«filtros.area» debe ser [mínimo, máximo], con 0 <= mínimo <= máximo");
}

}  // namespace
