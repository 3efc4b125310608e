#include "cli/program/cli_options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "analysis/modes.h"
#include "cli/program/cli_help.h"

using analysis::kModes;
using analysis::ModeRecord;
using rectangulos::AnalysisMode;
using rectangulos::kDefaultThreshold;

namespace {

TEST(ParseCliOptions, ReadsEveryOptionInAnyOrder) {
  std::string error;
  const std::optional<CliOptions> options =
      ParseCliOptions({"--max-fotogramas", "250", "--bordes", "b.avi", "entrada.avi", "--json", "-",
                       "--umbral", "100", "--salida", "s.AVI", "--modo", "hough-prob"},
                      error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->mode, AnalysisMode::kProbabilisticHough);
  EXPECT_EQ(options->threshold, 100);
  EXPECT_EQ(options->json, "-");
  EXPECT_EQ(options->annotated_video, "s.AVI");
  EXPECT_EQ(options->edges_video, "b.avi");
  EXPECT_EQ(options->max_frames, 250);
  EXPECT_FALSE(options->camera);
  EXPECT_EQ(options->input, "entrada.avi");
  EXPECT_FALSE(options->help);
}

TEST(ParseCliOptions, DefaultsToContoursAtFortyOnTheWholeSource) {
  std::string error;
  const std::optional<CliOptions> options = ParseCliOptions({"--camara"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->mode, AnalysisMode::kContours);
  EXPECT_EQ(options->threshold, 40);
  EXPECT_TRUE(options->camera);
  EXPECT_FALSE(options->json || options->annotated_video || options->edges_video ||
               options->max_frames);
}

TEST(ParseCliOptions, MapsModeNamesToAnalysisModes) {
  const std::pair<const char*, AnalysisMode> modes[] = {
      {"contornos", AnalysisMode::kContours},
      {"hough", AnalysisMode::kStandardHough},
      {"hough-prob", AnalysisMode::kProbabilisticHough},
      {"hough-multiescala", AnalysisMode::kMultiScaleHough}};
  for (const auto& [name, mode] : modes) {
    std::string error;
    const std::optional<CliOptions> options = ParseCliOptions({"--modo", name, "x.avi"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->mode, mode) << name;
  }
  for (const ModeRecord& record : kModes) {
    std::string error;
    EXPECT_EQ(ParseCliOptions({"--modo", record.command_name, "x.avi"}, error)->mode, record.mode)
        << record.command_name;
  }
}

TEST(ParseCliOptions, ReadsTheRegionAndTheFiltersInEitherForm) {
  std::string error;
  const std::optional<CliOptions> options = ParseCliOptions(
      {"--region", "10,20,300,200", "--area=1000,5e4", "--aspecto", "1,2.5", "--direccion",
       "170,10", "--longitud-minima", "30.5", "--directorio", "d", "a.avi"},
      error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->region, cv::Rect(10, 20, 300, 200));
  const rectangulos::DetectionFilters& f = options->filters;
  ASSERT_TRUE(f.quad_area && f.quad_aspect && f.direction && f.min_segment_length);
  EXPECT_EQ(f.quad_area->low, 1000);
  EXPECT_EQ(f.quad_area->high, 50000);
  EXPECT_EQ(f.quad_aspect->high, 2.5);
  EXPECT_EQ(f.direction->low, 170);
  EXPECT_EQ(f.direction->high, 10);
  EXPECT_EQ(*f.min_segment_length, 30.5);
  const std::optional<CliOptions> plain = ParseCliOptions({"a.avi"}, error);
  EXPECT_FALSE(plain->region || rectangulos::AnyFilter(plain->filters)) << "each off by default";
}

// What the panel's settings file would refuse, with the option's own words and the value given.
TEST(ParseCliOptions, RefusesRegionsAndFiltersOutOfTheirRanges) {
  const struct Case {
    const char* option;
    const char* value;
    const char* reason;
  } cases[] = {
      {"--region", "10,20,300", "--region: la región debe ser X,Y,ANCHO,ALTO"},
      {"--region", "-1,0,5,5", "--region: la región debe ser"},
      {"--region", "0,0,0,5", "--region: la región debe ser"},
      {"--region", "0,0,5,5x", "--region: la región debe ser"},
      {"--region", "0,0,5,2000000000", "--region: la región debe ser"},
      {"--area", "5,1", "--area espera MÍN,MÁX, dos números con 0 <= MÍN <= MÁX, no «5,1»"},
      {"--area", "-1,5", "--area espera"},
      {"--area", "1,2,3", "--area espera"},
      {"--area", "1,inf", "--area espera"},
      {"--aspecto", "0.5,2", "--aspecto espera MÍN,MÁX, dos números con 1 <= MÍN <= MÁX"},
      {"--direccion", "0,181", "--direccion espera DESDE,HASTA, dos ángulos de 0 a 180 grados"},
      {"--direccion", "nan,10", "--direccion espera"},
      {"--direccion", "10", "--direccion espera"},
      {"--longitud-minima", "-1", "--longitud-minima espera un número de 0 en adelante, no «-1»"},
      {"--longitud-minima", "inf", "--longitud-minima espera"},
      {"--longitud-minima", "3,5", "--longitud-minima espera"},
      {"--longitud-minima", "", "--longitud-minima espera"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.value);
    std::string error;
    EXPECT_FALSE(ParseCliOptions({c.option, c.value, "a.avi"}, error));
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
  }
}

TEST(ParseCliOptions, TakesTheWorkersOnlyWithADirectory) {
  std::string error;
  const std::optional<CliOptions> options =
      ParseCliOptions({"--trabajos", "3", "--directorio", "d", "a.avi"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->workers, 3);
  EXPECT_EQ(ParseCliOptions({"--directorio", "d", "a.avi"}, error)->workers, std::nullopt);
  EXPECT_FALSE(ParseCliOptions({"--trabajos", "3", "a.avi"}, error));
}

TEST(ParseCliOptions, TakesAnyNameThatIsNotAnOptionAsTheInput) {
  for (const char* input : {"-", "%02d.avi", "tcp:1.2.3.4:5.avi", "con espacios ñ.avi"}) {
    std::string error;
    const std::optional<CliOptions> options = ParseCliOptions({input}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->input, input);
  }
}

TEST(ParseCliOptions, ReadsWhereInputsStandOnlyOverADirectory) {
  for (const char* option : {"--pendientes", "--informe"}) {
    std::string error;
    const std::optional<CliOptions> options =
        ParseCliOptions({option, "--videos", "--directorio", "d", "--lista", "-"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->pending, option == std::string("--pendientes"));
    EXPECT_EQ(options->report, option == std::string("--informe"));
    EXPECT_TRUE(options->videos);
    EXPECT_FALSE(ParseCliOptions({option, "a.avi"}, error));
    EXPECT_EQ(error, std::string(option) + " pide --directorio DIR, donde están las salidas");
  }
}

// Tracks and crops in either form; crops only where rectangles are found.
TEST(ParseCliOptions, TakesTrackingAndCropsInTheContoursModeInEitherForm) {
  for (const std::vector<std::string>& form :
       {std::vector<std::string>{"a.avi"}, {"--directorio", "d", "a.avi", "b.avi"}}) {
    std::vector<std::string> args = {"--seguimiento", "--recortes", "r"};
    args.insert(args.end(), form.begin(), form.end());
    std::string error;
    const std::optional<CliOptions> options = ParseCliOptions(args, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->tracking);
    EXPECT_EQ(options->crops, "r");
    args.insert(args.begin(), {"--modo", "hough-prob"});
    EXPECT_FALSE(ParseCliOptions(args, error));
    EXPECT_EQ(
        error,
        "--recortes solo vale en el modo contornos: los modos de Hough no hallan rectángulos");
    EXPECT_TRUE(ParseCliOptions({"--modo", "hough", "--seguimiento", "a.avi"}, error)) << error;
    EXPECT_FALSE(ParseCliOptions({"--recortes=", "a.avi"}, error));
    EXPECT_EQ(error, "--recortes espera la ruta de un directorio");
  }
}

}  // namespace

TEST(ParseCliOptions, ReadsTheCommandLineAsGetoptLongDoes) {
  using Inputs = std::vector<std::string>;
  const struct {
    std::vector<std::string> args;
    Inputs inputs;
    std::optional<std::string> json = std::nullopt;
    int threshold = kDefaultThreshold;
  } cases[] = {
      {{"--umbral=60", "--json=-", "x.avi"}, {"x.avi"}, "-", 60},
      {{"--json=a=b.jsonl", "x.avi"}, {"x.avi"}, "a=b.jsonl"},
      {{"--json=", "x.avi"}, {"x.avi"}, ""},
      {{"--", "-x.avi"}, {"-x.avi"}},
      {{"--umbral", "7", "--", "--json"}, {"--json"}, std::nullopt, 7},
      {{"--directorio", "d", "a.avi", "--", "--", "-h", "--version"},
       {"a.avi", "--", "-h", "--version"}},
      // A value is the next argument whatever it looks like, as with getopt_long.
      {{"--json", "--", "x.avi"}, {"x.avi"}, "--"},
      {{"--json", "--help", "x.avi"}, {"x.avi"}, "--help"},
      {{"--json", "-h", "--", "-x.avi"}, {"-x.avi"}, "-h"},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<CliOptions> options = ParseCliOptions(c.args, error);
    ASSERT_TRUE(options) << c.args[0] << ": " << error;
    EXPECT_EQ(options->inputs, c.inputs) << c.args[0];
    EXPECT_EQ(options->input, c.inputs[0]) << c.args[0];
    EXPECT_EQ(options->json, c.json) << c.args[0];
    EXPECT_EQ(options->threshold, c.threshold) << c.args[0];
    EXPECT_FALSE(options->help || options->version || options->camera) << c.args[0];
  }
}

// --camara takes its device only after "=", so that "--camara 2" still reads the camera and
// leaves "2" an input (and so a usage error), as a camera run did before it took one.
TEST(ParseCliOptions, TakesTheCamerasDeviceAfterAnEqualsSignAndItsMode) {
  const struct {
    std::vector<std::string> args;
    std::optional<int> device;
    bool mode;
  } cases[] = {
      {{"--camara"}, std::nullopt, false},
      {{"--camara=/dev/video2"}, 2, false},
      {{"--camara=0", "--modo-camara", "1920x1080@30"}, 0, true},
      {{"--modo-camara=640x480", "--camara"}, std::nullopt, true},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<CliOptions> options = ParseCliOptions(c.args, error);
    ASSERT_TRUE(options) << c.args[0] << ": " << error;
    EXPECT_TRUE(options->camera) << c.args[0];
    EXPECT_EQ(options->camera_device, c.device) << c.args[0];
    EXPECT_EQ(options->camera_mode.has_value(), c.mode) << c.args[0];
    EXPECT_TRUE(options->inputs.empty()) << c.args[0];
  }
  std::string error;
  const std::optional<CliOptions> mode =
      ParseCliOptions({"--camara", "--modo-camara", "1920x1080@60"}, error);
  ASSERT_TRUE(mode) << error;
  EXPECT_EQ(mode->camera_mode->width, 1920u);
  EXPECT_EQ(mode->camera_mode->height, 1080u);
  EXPECT_EQ(mode->camera_mode->fps, 60);
  EXPECT_FALSE(ParseCliOptions({"--camara", "2"}, error));
  EXPECT_EQ(error, "o --camara o un archivo de entrada, no los dos");
}

// Several inputs without --directorio are still images read as one sequence; a stream alone.
TEST(ParseCliOptions, TakesSeveralInputsAsImagesAndAStreamAlone) {
  std::string error;
  const std::optional<CliOptions> images =
      ParseCliOptions({"--json", "-", "a.jpg", "b.png", "--", "-c.webp"}, error);
  ASSERT_TRUE(images) << error;
  EXPECT_EQ(images->inputs, (std::vector<std::string>{"a.jpg", "b.png", "-c.webp"}));
  const std::optional<CliOptions> stream = ParseCliOptions({"rtsp://127.0.0.1:8554/x"}, error);
  ASSERT_TRUE(stream) << error;
  EXPECT_EQ(stream->input, "rtsp://127.0.0.1:8554/x");
}

TEST(ParseCliOptions, AnswersHelpAndVersionWhateverElseIsGiven) {
  const struct {
    std::vector<std::string> args;
    bool help, version;
  } cases[] = {
      {{"-h"}, true, false},
      {{"--modo", "hough", "--help"}, true, false},
      {{"--velocidad", "--umbral=0", "-h", "a.avi", "b.avi"}, true, false},
      {{"--version"}, false, true},
      {{"--camara", "x.avi", "--version"}, false, true},
      {{"--version", "--help"}, true, false},
      {{"--camaras", "--help"}, true, false},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<CliOptions> options = ParseCliOptions(c.args, error);
    ASSERT_TRUE(options) << c.args[0] << ": " << error;
    EXPECT_EQ(options->help, c.help) << c.args[0];
    EXPECT_EQ(options->version, c.version) << c.args[0];
  }
  std::string error;
  const std::optional<CliOptions> cameras =
      ParseCliOptions({"--modo", "hough", "--camaras", "x.avi", "y.avi"}, error);
  ASSERT_TRUE(cameras) << error;
  EXPECT_TRUE(cameras->list_cameras);
}

TEST(ParseCliOptions, RefusesWithItsReason) {
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{"--umbral=0", "x.avi"}, "--umbral espera un número entero de 1 a 100, no «0»"},
      {{"--umbral=", "x.avi"}, "--umbral espera un número entero de 1 a 100, no «»"},
      {{"--modo=cuadrados", "x.avi"}, "modo desconocido «cuadrados»"},
      {{"--umbral=10", "--umbral", "20", "x.avi"}, "la opción --umbral aparece dos veces"},
      {{"--velocidad=2", "x.avi"}, "opción desconocida «--velocidad»"},
      {{"-x.avi"}, "opción desconocida «-x.avi»"},
      {{"-h=1"}, "opción desconocida «-h=1»"},
      {{"--camara=sí"},
       "--camara espera un dispositivo de vídeo, /dev/videoN o su número N (de 0 a 255), no «sí»"},
      {{"--camara=/dev/../dev/video2"},
       "--camara espera un dispositivo de vídeo, /dev/videoN o su número N (de 0 a 255), no "
       "«/dev/../dev/video2»"},
      {{"--modo-camara", "1280x720", "x.avi"}, "--modo-camara pide --camara"},
      {{"--camara", "--modo-camara=1280x0"}, "--modo-camara «1280x0» tiene un lado de 0 píxeles"},
      {{"--camara=2", "--camara"}, "la opción --camara aparece dos veces"},
      {{"--camaras=1"}, "la opción --camaras no lleva valor"},
      {{"rtsp://c/x", "b.jpg"},
       "la transmisión «rtsp://c/x» va sola: varias entradas sin --directorio son imágenes"},
      {{"--directorio", "d", "a.avi", "HTTP://u:clave@c/x"},
       "la transmisión «HTTP://***@c/x» no vale con --directorio: una tanda solo toma archivos y "
       "carpetas"},
      {{"--help=modo"}, "la opción --help no lleva valor"},
      {{"--version=1", "x.avi"}, "la opción --version no lleva valor"},
      {{"x.avi", "--modo"}, "falta el valor de --modo"},
      {{"--"}, "falta la entrada: --camara o un archivo de vídeo"},
      {{"--camara", "--", "x.avi"}, "o --camara o un archivo de entrada, no los dos"},
      {{"--camara=2", "--", "x.avi"}, "o --camara o un archivo de entrada, no los dos"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseCliOptions(c.args, error)) << c.args[0];
    EXPECT_EQ(error, c.reason) << c.args[0];
  }
}

// The options a text names: "-h", "--modo", ... but not "-x.avi" or "NOMBRE-HASH".
std::set<std::string> OptionsIn(const std::string& text) {
  static const std::regex option(R"((^|[\s\[(|,])(--?[a-z][a-z-]*)(?=[\s,=|\[\])]|$))");
  std::set<std::string> options;
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
    options.insert((*it)[2]);
  }
  return options;
}

TEST(CliOptionsHelp, NamesOnlyOptionsAndModesTheManPageExplains) {
  std::ifstream file(RECTANGULOS_CLI_MAN_PAGE);
  std::string page(std::istreambuf_iterator<char>(file), {});
  ASSERT_FALSE(page.empty()) << RECTANGULOS_CLI_MAN_PAGE;
  // roff writes a minus as "\-" and changes fonts with "\fB" and the like.
  page = std::regex_replace(std::regex_replace(page, std::regex(R"(\\-)"), "-"),
                            std::regex(R"(\\f[BIRP])"), " ");
  const std::set<std::string> help = OptionsIn(CliSynopsis() + CliOptionsHelp());
  const std::set<std::string> explained = OptionsIn(page);
  EXPECT_GE(help.size(), 13u);
  for (const std::string& option : help) EXPECT_EQ(explained.count(option), 1u) << option;
  for (const ModeRecord& mode : kModes) {
    EXPECT_NE(page.find(mode.command_name), std::string::npos) << mode.command_name;
  }
}
