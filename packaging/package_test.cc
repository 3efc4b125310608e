#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "testing/avi_files.h"
#include "testing/run_command.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The Debian package made with cpack from the programs built in this tree, and unpacked.
class DebianPackage : public testing::Test {
 protected:
  void SetUp() override {
    const CommandResult made =
        RunCommand(CPACK_COMMAND, {"-G", "DEB", "--config", CPACK_CONFIG, "-B", folder.path()});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      if (entry.path().extension() == ".deb") deb = entry.path();
    }
    ASSERT_FALSE(deb.empty()) << made.out;
    ASSERT_EQ(RunCommand(DPKG_DEB, {"-x", deb, folder / "raíz"}).status, 0);
  }
  // Mode of every file in the package, by its installed path ("-rwxr-xr-x"); a symbolic link's
  // line goes on with " -> target".
  std::map<std::string, std::string> ListedModes() const {
    std::map<std::string, std::string> modes;
    std::istringstream listing(RunCommand(DPKG_DEB, {"-c", deb}).out);
    for (std::string line; std::getline(listing, line);) {
      std::istringstream fields(line);
      std::string mode, owner, size, date, time, path;
      if (fields >> mode >> owner >> size >> date >> time >> path) modes[path.substr(1)] = mode;
    }
    return modes;
  }
  std::string Installed(const std::string& path) const { return folder / "raíz" + path; }

  TemporaryDirectory folder;
  std::string deb;
};

TEST_F(DebianPackage, InstallsBothProgramsTheMenuEntryTheIconAndTheClip) {
  EXPECT_EQ(std::filesystem::path(deb).filename().string().rfind("rectangulos_", 0), 0u) << deb;
  const std::map<std::string, std::string> modes = ListedModes();
  EXPECT_EQ(modes.at("/usr/bin/rectangulos"), "-rwxr-xr-x");
  EXPECT_EQ(modes.at("/usr/bin/rectangulos-cli"), "-rwxr-xr-x");
  for (const char* file : {"/usr/share/applications/rectangulos.desktop",
                           "/usr/share/icons/hicolor/scalable/apps/rectangulos.svg",
                           "/usr/share/rectangulos/media/brandenburg_gate_zoomout_640x480.avi",
                           "/usr/share/rectangulos/media/README.md"}) {
    EXPECT_EQ(modes.count(file), 1u) << file;
  }
  EXPECT_EQ(
      Contents(Installed("/usr/share/rectangulos/media/brandenburg_gate_zoomout_640x480.avi")),
      Contents(RECTANGULOS_MEDIA_DIR "/brandenburg_gate_zoomout_640x480.avi"));
  EXPECT_EQ(
      Contents(Installed("/usr/share/icons/hicolor/scalable/apps/rectangulos.svg")).find("<svg"),
      0u);
  EXPECT_EQ(RunCommand(Installed("/usr/bin/rectangulos-cli"), {"--help"}).status, 0)
      << "the stripped program still runs";
  // A run loads the command's private modules, found from where the command is installed.
  const CommandResult run =
      RunCommand(Installed("/usr/bin/rectangulos-cli"),
                 {"--max-fotogramas", "1", "--json", "-",
                  Installed("/usr/share/rectangulos/media/brandenburg_gate_zoomout_640x480.avi")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("{\"frame\":0,", 0), 0u) << run.out;
}

TEST_F(DebianPackage, HasAValidMenuEntryInSpanishThatStartsThePanelWithTheVideoOpened) {
  const std::string entry_path = Installed("/usr/share/applications/rectangulos.desktop");
  const CommandResult validated = RunCommand(DESKTOP_FILE_VALIDATE, {entry_path});
  EXPECT_EQ(validated.status, 0);
  EXPECT_EQ(validated.out + validated.err, "") << "no error, warning or hint";
  const std::string entry = Contents(entry_path);
  for (const char* line : {"\nName=Detección de rectángulos\n", "\nExec=rectangulos %f\n",
                           "\nIcon=rectangulos\n", "\nType=Application\n"}) {
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  }
  // "Abrir con" offers the program for the videos it reads.
  const size_t types = entry.find("\nMimeType=");
  ASSERT_NE(types, std::string::npos);
  const std::string listed = entry.substr(types, entry.find('\n', types + 1) - types);
  for (const char* type : {"video/x-msvideo;", "video/mp4;", "video/x-matroska;"}) {
    EXPECT_NE(listed.find(type), std::string::npos) << type << " in " << listed;
  }
}

TEST_F(DebianPackage, InstallsTheAnalysisForOtherProgramsAndPython) {
  const std::map<std::string, std::string> modes = ListedModes();
  for (const char* file :
       {"/usr/include/rectangulos/analysis.h", "/usr/include/rectangulos/version.h",
        "/usr/" INSTALL_LIBDIR "/librectangulos.so", "/usr/" INSTALL_LIBDIR "/librectangulos.so.1",
        "/usr/" INSTALL_LIBDIR "/cmake/rectangulos/rectangulosConfig.cmake",
        "/usr/" INSTALL_LIBDIR "/cmake/rectangulos/FindOpenCVModules.cmake",
        "/usr/" INSTALL_LIBDIR "/pkgconfig/rectangulos.pc"}) {
    EXPECT_EQ(modes.count(file), 1u) << file;
  }
  if (std::string(PYTHON_MODULE_FILE).empty()) GTEST_SKIP() << "built without the Python module";
  const std::string module = "/usr/lib/python3/dist-packages/" PYTHON_MODULE_FILE;
  EXPECT_EQ(modes.count(module), 1u) << module;
  const CommandResult imported =
      RunCommand("/usr/bin/env", {"PYTHONPATH=" + Installed("/usr/lib/python3/dist-packages"),
                                  PYTHON, "-c", "import rectangulos; print(rectangulos.modes[0])"});
  EXPECT_EQ(imported.out, "contornos\n") << imported.err << ": the stripped module still loads";
}

TEST_F(DebianPackage, DependsOnTheLibrariesItLinksAndQtsSpanishTexts) {
  const std::string depends = RunCommand(DPKG_DEB, {"-f", deb, "Depends"}).out;
  for (const char* package :
       {"libopencv-highgui", "libopencv-videoio", "libqt5widgets5", "qttranslations5-l10n"}) {
    EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;
  }
}

}  // namespace
