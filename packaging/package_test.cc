#include <fnmatch.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "packaging/built_packages.h"
#include "testing/avi_files.h"
#include "testing/run_command.h"

namespace {

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The paragraphs of a machine-readable copyright file, each its fields by name; a field's
// continuation lines follow its first after a newline, without their leading space (" ." is an
// empty line).
std::vector<std::map<std::string, std::string>> Paragraphs(const std::string& text) {
  std::vector<std::map<std::string, std::string>> paragraphs(1);
  std::istringstream lines(text);
  std::string field;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      if (!paragraphs.back().empty()) paragraphs.emplace_back();
    } else if (line[0] == ' ') {
      paragraphs.back()[field] += "\n" + (line == " ." ? "" : line.substr(1));
    } else {
      const size_t colon = line.find(':');
      field = line.substr(0, colon);
      paragraphs.back()[field] = line.substr(std::min(line.size(), colon + 2));
    }
  }
  return paragraphs;
}

// The licence media/README.md gives each sample file, in the copyright file's short name
// ("public domain (photograph by …)" is public-domain).
std::map<std::string, std::string> MediaLicences() {
  std::map<std::string, std::string> licences;
  const std::string table = Contents(RECTANGULOS_MEDIA_DIR "/README.md");
  static const std::regex row(R"(^\| ([^ |]+) \|.*\| ([^|(]+?) (\([^|]*\) )?\|$)",
                              std::regex::multiline);
  for (std::sregex_iterator it(table.begin(), table.end(), row), end; it != end; ++it) {
    licences[(*it)[1]] = std::regex_replace((*it)[2].str(), std::regex(" "), "-");
  }
  licences.erase("file");  // the table's head
  return licences;
}

const char kLibrary[] = "librectangulos1";
const char kPython[] = "python3-rectangulos";
// False in a build without the Python module (under the sanitizers).
const bool kWithPython = PYTHON_MODULE_FILE[0] != '\0';

// The Debian packages made with cpack from the programs built in this tree, each unpacked alone.
class DebianPackage : public testing::Test {
 protected:
  // Mode of every file in the package, by its installed path ("-rwxr-xr-x"); a symbolic link's
  // line goes on with " -> target".
  std::map<std::string, std::string> ListedModes(const std::string& package) const {
    std::map<std::string, std::string> modes;
    std::istringstream listing(RunCommand(DPKG_DEB, {"-c", packages.Deb(package)}).out);
    for (std::string line; std::getline(listing, line);) {
      std::istringstream fields(line);
      std::string mode, owner, size, date, time, path;
      if (fields >> mode >> owner >> size >> date >> time >> path) modes[path.substr(1)] = mode;
    }
    return modes;
  }
  // The files cmake --install puts under /usr, by their installed paths.
  std::set<std::string> InstalledByCMake() const {
    const std::string prefix = packages.folder() / "usr";
    const CommandResult installed =
        RunCommand(CMAKE_COMMAND, {"--install", CMAKE_BINARY_DIR, "--prefix", prefix});
    EXPECT_EQ(installed.status, 0) << installed.err;
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix)) {
      if (!entry.is_directory() || entry.is_symlink()) {
        files.insert("/usr/" + entry.path().lexically_relative(prefix).string());
      }
    }
    return files;
  }

  BuiltPackages packages;
};

TEST_F(DebianPackage, MakesOnePackageForEachPartThatHoldEveryInstalledFileOnce) {
  std::set<std::string> names;
  for (const auto& [name, deb] : packages.debs()) names.insert(name);
  std::set<std::string> expected = {"librectangulos-dev", kLibrary, "rectangulos",
                                    "rectangulos-cli"};
  if (kWithPython) expected.insert(kPython);
  EXPECT_EQ(names, expected);
  std::set<std::string> packaged;
  for (const std::string& name : names) {
    for (const std::string& file : packages.Files(name)) {
      EXPECT_TRUE(packaged.insert(file).second) << file << " is in two packages";
    }
  }
  EXPECT_EQ(packaged, InstalledByCMake()) << "every installed file is in a package";
}

TEST_F(DebianPackage, PutsEachFileInThePackageThatUsesIt) {
  std::map<std::string, std::vector<std::string>> files = {
      {"rectangulos",
       {"/usr/bin/rectangulos", "/usr/share/applications/rectangulos.desktop",
        "/usr/share/icons/hicolor/scalable/apps/rectangulos.svg",
        "/usr/share/rectangulos/media/brandenburg_gate_zoomout_640x480.avi",
        "/usr/share/rectangulos/media/README.md", "/usr/share/man/man1/rectangulos.1.gz"}},
      {"rectangulos-cli",
       {"/usr/bin/rectangulos-cli", "/usr/" INSTALL_LIBDIR "/rectangulos/librectangulos-cli-run.so",
        "/usr/" INSTALL_LIBDIR "/rectangulos/librectangulos-camera.so",
        "/usr/share/man/man1/rectangulos-cli.1.gz",
        "/usr/share/bash-completion/completions/rectangulos-cli",
        "/usr/share/rectangulos/linea.schema.json"}},
      {kLibrary, {"/usr/" INSTALL_LIBDIR "/librectangulos.so.1"}},
      {"librectangulos-dev",
       {"/usr/include/rectangulos/analysis.h", "/usr/include/rectangulos/tracking.h",
        "/usr/include/rectangulos/version.h", "/usr/" INSTALL_LIBDIR "/librectangulos.so",
        "/usr/" INSTALL_LIBDIR "/cmake/rectangulos/rectangulosConfig.cmake",
        "/usr/" INSTALL_LIBDIR "/cmake/rectangulos/FindOpenCVModules.cmake",
        "/usr/" INSTALL_LIBDIR "/pkgconfig/rectangulos.pc"}}};
  if (kWithPython) {
    files[kPython] = {"/usr/lib/python3/dist-packages/" PYTHON_MODULE_FILE,
                      "/usr/lib/python3/dist-packages/rectangulos/__init__.py",
                      "/usr/lib/python3/dist-packages/rectangulos/__init__.pyi",
                      "/usr/lib/python3/dist-packages/rectangulos/py.typed"};
  }
  for (const auto& [package, paths] : files) {
    const std::set<std::string> held = packages.Files(package);
    for (const std::string& path : paths) EXPECT_EQ(held.count(path), 1u) << package << path;
    for (const char* doc : {"/copyright", "/changelog.Debian.gz"}) {
      EXPECT_EQ(held.count("/usr/share/doc/" + package + doc), 1u) << package << doc;
    }
  }
  for (const char* program : {"rectangulos", "rectangulos-cli"}) {
    EXPECT_EQ(ListedModes(program).at(std::string("/usr/bin/") + program), "-rwxr-xr-x");
  }
  const std::string clip = "/usr/share/rectangulos/media/brandenburg_gate_zoomout_640x480.avi";
  EXPECT_EQ(Contents(packages.Installed("rectangulos", clip)),
            Contents(RECTANGULOS_MEDIA_DIR "/brandenburg_gate_zoomout_640x480.avi"));
  const std::string icon = "/usr/share/icons/hicolor/scalable/apps/rectangulos.svg";
  EXPECT_EQ(Contents(packages.Installed("rectangulos", icon)).find("<svg"), 0u);
}

TEST_F(DebianPackage, NamesInEachManualPageOnlyFilesOfThatPagesPackage) {
  for (const std::string program : {"rectangulos", "rectangulos-cli"}) {
    const std::string page = "/usr/share/man/man1/" + program + ".1.gz";
    const CommandResult read = RunCommand("/bin/gzip", {"-dc", packages.Installed(program, page)});
    ASSERT_EQ(read.status, 0) << read.err;
    // Paths as the page writes them, each hyphen escaped ("x86_64\-linux").
    const std::string text = std::regex_replace(read.out, std::regex(R"(\\-)"), "-");
    const std::set<std::string> held = packages.Files(program);
    std::set<std::string> named;
    static const std::regex path(R"(/usr/[^\s"]+)");
    for (std::sregex_iterator it(text.begin(), text.end(), path), end; it != end; ++it) {
      named.insert(it->str());
      EXPECT_EQ(held.count(it->str()), 1u) << it->str() << " in the page of " << program;
    }
    EXPECT_FALSE(named.empty()) << "the page of " << program << " names its files";
  }
}

TEST_F(DebianPackage, GivesTheMitLicenceInEachCopyrightFile) {
  const std::string copyright = Contents(RECTANGULOS_SOURCE_DIR "/packaging/debian/copyright");
  for (const auto& [package, deb] : packages.debs()) {
    const std::string path = "/usr/share/doc/" + package + "/copyright";
    EXPECT_EQ(Contents(packages.Installed(package, path)), copyright) << package;
  }
  const auto paragraphs = Paragraphs(copyright);
  ASSERT_GT(paragraphs.size(), 2u);
  EXPECT_EQ(paragraphs[0].at("Format"),
            "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
  EXPECT_EQ(paragraphs[1].at("Files"), "*");
  EXPECT_EQ(paragraphs[1].at("Copyright"), "2026-2027 Los autores de Detección de rectángulos");
  EXPECT_EQ(paragraphs[1].at("License"), "Expat");
  // The licence's text is LICENSE's, after its copyright line.
  const std::string licence = Contents(RECTANGULOS_SOURCE_DIR "/LICENSE");
  const std::string notice = "Copyright (c) 2026-2027 Los autores de Detección de rectángulos\n\n";
  ASSERT_NE(licence.find(notice), std::string::npos);
  const std::string text = licence.substr(licence.find(notice) + notice.size());
  const auto expat = std::find_if(paragraphs.begin(), paragraphs.end(), [](const auto& fields) {
    return !fields.count("Files") && fields.count("License") &&
           fields.at("License").rfind("Expat\n", 0) == 0;
  });
  ASSERT_NE(expat, paragraphs.end());
  EXPECT_EQ(expat->at("License"), "Expat\n" + text.substr(0, text.find_last_not_of('\n') + 1));
}

TEST_F(DebianPackage, GivesEachSampleFileTheLicenceThatMediaReadmeGivesIt) {
  const auto paragraphs =
      Paragraphs(Contents(RECTANGULOS_SOURCE_DIR "/packaging/debian/copyright"));
  const std::map<std::string, std::string> licences = MediaLicences();
  for (const auto& entry : std::filesystem::directory_iterator(RECTANGULOS_MEDIA_DIR)) {
    const std::string name = entry.path().filename();
    if (name == "README.md") continue;
    ASSERT_EQ(licences.count(name), 1u) << name << " is not in media/README.md";
    // The last paragraph with a pattern that matches the file gives its licence.
    std::string given;
    for (const auto& fields : paragraphs) {
      if (!fields.count("Files")) continue;
      std::istringstream patterns(fields.at("Files"));
      for (std::string pattern; patterns >> pattern;) {
        if (fnmatch(pattern.c_str(), ("media/" + name).c_str(), 0) == 0)
          given = fields.at("License");
      }
    }
    EXPECT_EQ(given, licences.at(name)) << name;
  }
}

TEST_F(DebianPackage, TheCommandRunsFromItsPackageAlone) {
  const std::string command = packages.Installed("rectangulos-cli", "/usr/bin/rectangulos-cli");
  EXPECT_EQ(RunCommand(command, {"--help"}).status, 0) << "the stripped program still runs";
  // A run loads the command's private modules, found from where the command is installed.
  const CommandResult run =
      RunCommand(command, {"--max-fotogramas", "1", "--json", "-",
                           RECTANGULOS_MEDIA_DIR "/brandenburg_gate_zoomout_640x480.avi"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("{\"frame\":0,", 0), 0u) << run.out;
}

TEST_F(DebianPackage, HasAValidMenuEntryInSpanishThatStartsThePanelWithTheVideoOpened) {
  const std::string entry_path =
      packages.Installed("rectangulos", "/usr/share/applications/rectangulos.desktop");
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

TEST_F(DebianPackage, ThePythonModuleLoadsFromItsPackageAlone) {
  if (!kWithPython) GTEST_SKIP() << "built without the Python module";
  const CommandResult imported =
      RunCommand("/usr/bin/env",
                 {"PYTHONPATH=" + packages.Installed(kPython, "/usr/lib/python3/dist-packages"),
                  PYTHON, "-c", "import rectangulos; print(rectangulos.modes[0])"});
  EXPECT_EQ(imported.out, "contornos\n") << imported.err << ": the stripped module still loads";
}

}  // namespace
