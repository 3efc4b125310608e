// The settings file on disk: written whole and read back, damaged files refused with their
// reason and nothing taken from them, bounded reads, and writes that never go through a link.
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "testing/avi_files.h"
#include "testing/file_contents.h"

namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SettingsFile, WritesAFileThatReadsBackTheSame) {
  TemporaryDirectory dir;
  SharedSettings settings;
  settings.mode = rectangulos::AnalysisMode::kStandardHough;
  settings.threshold = 23;
  settings.region = cv::Rect(5, 6, 70, 80);
  settings.filters.direction = rectangulos::Range{80, 100};
  settings.speed = 1;
  EXPECT_EQ(WriteSettingsFile(dir / "ajustes.json", settings), std::nullopt);
  const SettingsRead read = ReadSettingsFile(dir / "ajustes.json");
  ASSERT_TRUE(read.settings) << read.error;
  EXPECT_TRUE(*read.settings == settings);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
      << "no temporary file left";
}

TEST(SettingsFile, RefusesDamagedFilesWithTheirReason) {
  TemporaryDirectory dir;
  const std::string good = SettingsJson(SharedSettings());
  const struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"empty", "", "no es JSON válido: se acaba antes de tiempo (línea 1, columna 1)"},
      {"cut short", good.substr(0, good.size() / 2), "no es JSON válido"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "no es JSON válido"},
      {"a NUL inside", good.substr(0, 10) + std::string(1, '\0') + good.substr(10),
       "no es JSON válido"},
      {"another program's JSON", "{\"theme\": \"dark\"}", "no es un archivo de ajustes"},
      {"a newer version", "{\"formato\": \"rectangulos-ajustes\", \"version\": 7}",
       "es de una versión más nueva del programa (formato 7; este lee el formato 1)"},
      {"a wrong type",
       "{\"formato\": \"rectangulos-ajustes\", \"version\": 1, \"modo\": "
       "\"hough\", \"umbral\": \"40\"}",
       "«umbral» debe ser un número entero de 1 a 100"},
      {"out of range",
       "{\"formato\": \"rectangulos-ajustes\", \"version\": 1, \"modo\": "
       "\"hough\", \"umbral\": 400}",
       "«umbral» debe ser"},
      {"huge", std::string(kMaxSettingsBytes + 1, ' '),
       "es demasiado grande para ser un archivo de ajustes (más de 64 KiB)"},
  };
  for (const Case& c : cases) {
    Write(dir / c.name, c.bytes);
    const SettingsRead read = ReadSettingsFile(dir / c.name);
    EXPECT_FALSE(read.settings) << c.name;
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": " << read.error;
  }
  Write(dir / "just under", good + std::string(kMaxSettingsBytes - good.size(), ' '));
  EXPECT_TRUE(ReadSettingsFile(dir / "just under").settings) << "the bound itself is read";
}

TEST(SettingsFile, RefusesWhatIsNoRegularFileWithoutWaiting) {
  TemporaryDirectory dir;
  ASSERT_EQ(mkfifo((dir / "tubería").c_str(), 0600), 0);
  const struct Case {
    std::string path;
    const char* error;
  } cases[] = {
      {dir / "no está", "no existe"},
      {dir.path(), "es una carpeta"},
      {dir / "tubería", "no es un archivo normal"},
      {"/dev/zero", "no es un archivo normal"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadSettingsFile(c.path).error, c.error) << c.path;
}

TEST(SettingsFile, ReplacesALinkPlantedUnderTheNameInsteadOfWritingThroughIt) {
  TemporaryDirectory dir;
  Write(dir / "otro.txt", "de otro");
  std::filesystem::create_symlink(dir / "otro.txt", dir / "ajustes.json");
  EXPECT_EQ(WriteSettingsFile(dir / "ajustes.json", SharedSettings()), std::nullopt);
  EXPECT_EQ(ReadFile(dir / "otro.txt"), "de otro");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "ajustes.json"));
  EXPECT_TRUE(ReadSettingsFile(dir / "ajustes.json").settings);
}

TEST(SettingsFile, SaysWhyItCannotWriteAndLeavesNothing) {
  TemporaryDirectory dir;
  const std::optional<std::string> missing =
      WriteSettingsFile(dir / "no hay/ajustes.json", SharedSettings());
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->find("«" + dir / "no hay/ajustes.json" + "»"), std::string::npos) << *missing;
  EXPECT_TRUE(WriteSettingsFile(dir.path() + "/", SharedSettings()));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
