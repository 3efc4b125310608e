#include "app/crop_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "testing/avi_files.h"
#include "testing/file_contents.h"

using rectangulos::AnalysisMode;
using rectangulos::Track;
using rectangulos::TrackState;

namespace {

// A frame with a white 200 x 100 sheet, its top half grey, whose corners the track has.
cv::Mat SheetFrame() {
  cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(40, 60, 20));
  cv::rectangle(frame, cv::Rect(60, 70, 200, 100), cv::Scalar(250, 250, 250), cv::FILLED);
  cv::rectangle(frame, cv::Rect(60, 70, 200, 50), cv::Scalar(128, 128, 128), cv::FILLED);
  return frame;
}

Track SheetTrack(std::int64_t id) {
  Track track;
  track.id = id;
  track.state = TrackState::kStable;
  track.corners = {cv::Point2f(60, 70), {259, 70}, {259, 169}, {60, 169}};
  return track;
}

// The names in dir, hidden ones included.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CropFileName, IsTheSourcesNameTheFrameAndTheIdShortenedToAFileName) {
  const std::string long_name(300, 'a');
  const std::string accents = "cámara";  // two bytes for "á"
  const struct Case {
    std::string source;
    long frame;
    std::int64_t id;
    std::string name;
  } cases[] = {
      {"/videos/paseo.avi", 12, 3, "paseo_fotograma_12_objeto_3.png"},
      {"paseo.tar.gz", 0, 1, "paseo.tar_fotograma_0_objeto_1.png"},
      {"camara", 7, 41, "camara_fotograma_7_objeto_41.png"},
      {"/fotos/IMG 0001.JPG", 2, 1, "IMG 0001_fotograma_2_objeto_1.png"},
      {"", 5, 2, "recorte_fotograma_5_objeto_2.png"},
      {".oculto", 5, 2, "recorte.oculto_fotograma_5_objeto_2.png"},
      {"línea\nnueva\x1b[31m.avi", 1, 1, "línea_nueva_[31m_fotograma_1_objeto_1.png"},
      {long_name + ".avi", 1, 1, std::string(160, 'a') + "_fotograma_1_objeto_1.png"},
      // Cut between characters, never inside one.
      {std::string(159, 'b') + accents, 1, 1, std::string(159, 'b') + "c_fotograma_1_objeto_1.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CropFileName(c.source, c.frame, c.id), c.name) << c.source;
    EXPECT_LE(CropFileName(c.source, c.frame, c.id).size(), 255u) << c.source;
  }
}

TEST(SaveCrops, WritesEachObjectStraightenedInItsOwnProportionsAsAPng) {
  TemporaryDirectory dir;
  const CropsSaved saved =
      SaveCrops(dir.path(), "/v/paseo.avi", 12, SheetFrame(), {SheetTrack(3), SheetTrack(4)});
  EXPECT_EQ(saved.written, (std::vector<std::string>{"paseo_fotograma_12_objeto_3.png",
                                                     "paseo_fotograma_12_objeto_4.png"}));
  EXPECT_TRUE(saved.failure.empty()) << saved.failure;
  EXPECT_EQ(Entries(dir.path()), saved.written) << "nothing else, no hidden file left";
  const cv::Mat crop = cv::imread(dir / saved.written[0], cv::IMREAD_UNCHANGED);
  ASSERT_FALSE(crop.empty());
  EXPECT_EQ(crop.type(), CV_8UC3);
  EXPECT_NEAR(static_cast<double>(crop.cols) / crop.rows, 2.0, 0.05) << crop.size();
  // Straight: its top half grey, its bottom white, corner to corner.
  EXPECT_NEAR(cv::mean(crop(cv::Rect(0, 0, crop.cols, crop.rows / 2 - 3)))[0], 128, 6);
  EXPECT_NEAR(cv::mean(crop(cv::Rect(0, crop.rows / 2 + 3, crop.cols, crop.rows / 2 - 3)))[0], 250,
              6);
  struct stat info;
  ASSERT_EQ(stat((dir / saved.written[0]).c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST(SaveCrops, NeverReplacesAFileNorWritesThroughALinkPlantedUnderItsName) {
  TemporaryDirectory dir;
  TemporaryDirectory elsewhere;
  std::ofstream(dir / "paseo_fotograma_1_objeto_1.png") << "mío";
  ASSERT_EQ(
      symlink((elsewhere / "víctima").c_str(), (dir / "paseo_fotograma_1_objeto_2.png").c_str()),
      0);
  std::ofstream(elsewhere / "víctima") << "no se toca";
  const CropsSaved saved = SaveCrops(dir.path(), "paseo.avi", 1, SheetFrame(),
                                     {SheetTrack(1), SheetTrack(2), SheetTrack(3)});
  EXPECT_EQ(saved.written, std::vector<std::string>{"paseo_fotograma_1_objeto_3.png"});
  EXPECT_EQ(saved.existing, (std::vector<std::string>{"paseo_fotograma_1_objeto_1.png",
                                                      "paseo_fotograma_1_objeto_2.png"}));
  EXPECT_EQ(ReadFile(dir / "paseo_fotograma_1_objeto_1.png"), "mío");
  EXPECT_EQ(ReadFile(elsewhere / "víctima"), "no se toca");
  struct stat info;
  ASSERT_EQ(lstat((dir / "paseo_fotograma_1_objeto_2.png").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link is left as it was";
  EXPECT_EQ(Entries(dir.path()).size(), 3u) << "no hidden file left";
}

TEST(SaveCrops, TellsWhyAFolderCannotTakeThem) {
  TemporaryDirectory dir;
  const CropsSaved missing = SaveCrops(dir / "no está", "paseo", 1, SheetFrame(), {SheetTrack(1)});
  EXPECT_TRUE(missing.written.empty());
  EXPECT_EQ(missing.failure, "No se puede escribir el archivo «" + dir.path() +
                                 "/no está/paseo_fotograma_1_objeto_1.png»: la carpeta no existe.");
  if (geteuid() != 0) {  // root writes anywhere
    std::filesystem::create_directory(dir / "cerrada");
    std::filesystem::permissions(
        dir / "cerrada", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const CropsSaved closed = SaveCrops(dir / "cerrada", "paseo", 1, SheetFrame(), {SheetTrack(1)});
    EXPECT_EQ(closed.failure, "No se puede escribir el archivo «" + dir.path() +
                                  "/cerrada/paseo_fotograma_1_objeto_1.png»: no hay permiso para "
                                  "escribirlo.");
    std::filesystem::permissions(dir / "cerrada", std::filesystem::perms::owner_all);
  }
}

TEST(CropsSavedMessage, SaysWhatWasSavedWhereWhatWasThereAlreadyAndWhatFailed) {
  const struct Case {
    CropsSaved saved;
    std::string text;
  } cases[] = {
      {{"/r", {"a.png"}, {}, ""}, "Se ha guardado 1 recorte en «/r»: a.png."},
      {{"/r", {"a.png", "b.png"}, {}, ""}, "Se han guardado 2 recortes en «/r»: a.png, b.png."},
      {{"/r", {}, {"a.png"}, ""},
       "Ya había un archivo de ese nombre en «/r», que no se ha sustituido: a.png."},
      {{"/r", {"c.png"}, {"a.png", "b.png"}, ""},
       "Se ha guardado 1 recorte en «/r»: c.png.\nYa había archivos de esos nombres en «/r», que "
       "no "
       "se han sustituido: a.png, b.png."},
      {{"/r",
        {"a.png"},
        {},
        "No se puede escribir el archivo «/r/b.png»: no queda espacio en el disco."},
       "Se ha guardado 1 recorte en «/r»: a.png.\nNo se puede escribir el archivo «/r/b.png»: no "
       "queda espacio en el disco."},
      {{"/r\n", {"x\x1b.png"}, {}, ""}, "Se ha guardado 1 recorte en «/r?»: x?.png."},
      {{"/r", {}, {}, ""}, "No se ha guardado ningún recorte en «/r»."},
  };
  for (const Case& c : cases) EXPECT_EQ(CropsSavedMessage(c.saved), c.text);
}

TEST(NoCropsReason, TellsWhyThereIsNothingToCropOrNothing) {
  EXPECT_EQ(NoCropsReason(false, AnalysisMode::kContours, 2),
            "Los recortes son de los objetos que se siguen: marque «Seguimiento» para guardarlos.");
  EXPECT_EQ(NoCropsReason(true, AnalysisMode::kStandardHough, 2),
            "Los recortes son de rectángulos: se guardan en el modo «Contornos».");
  EXPECT_EQ(NoCropsReason(true, AnalysisMode::kContours, 0),
            "No hay ningún objeto estable en el fotograma: no se ha guardado nada.");
  EXPECT_EQ(NoCropsReason(true, AnalysisMode::kContours, 1), std::nullopt);
}

}  // namespace
