// What the Debian packages ask of a host: their dependencies, the library's ldconfig trigger,
// lintian's verdict, and that the command's package installs and runs without the panel's Qt,
// GTK and highgui.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "packaging/built_packages.h"
#include "testing/run_command.h"

namespace {

// The package names a Depends field names, alternatives included, without versions.
std::set<std::string> Names(const std::string& depends) {
  std::set<std::string> names;
  static const std::regex name(R"(([a-z0-9][a-z0-9+.-]+)(\s*\([^)]*\))?)");
  for (std::sregex_iterator it(depends.begin(), depends.end(), name), end; it != end; ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

// The packages that installing the ones named pulls in, themselves included; Recommends and
// Suggests left out, as a server installs with --no-install-recommends.
std::set<std::string> Pulled(const std::set<std::string>& names) {
  std::vector<std::string> args = {"depends",       "--recurse",      "--no-recommends",
                                   "--no-suggests", "--no-conflicts", "--no-breaks",
                                   "--no-replaces", "--no-enhances"};
  args.insert(args.end(), names.begin(), names.end());
  const CommandResult listed = RunCommand(APT_CACHE, args);
  EXPECT_EQ(listed.status, 0) << listed.err;
  std::set<std::string> pulled;
  std::istringstream lines(listed.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != ' ') pulled.insert(line);
  }
  return pulled;
}

// The packages among those that belong to the desktop: Qt, GTK, OpenCV's highgui, X servers.
std::set<std::string> Desktop(const std::set<std::string>& packages) {
  static const std::regex desktop("qt|gtk|highgui|xserver|xorg");
  std::set<std::string> found;
  for (const std::string& name : packages) {
    if (std::regex_search(name, desktop)) found.insert(name);
  }
  return found;
}

// The package that installed each of the files, by the file's path; /usr-merged systems
// register a library under /lib or /usr/lib, so both are asked.
std::map<std::string, std::string> Owners(const std::set<std::string>& files) {
  std::vector<std::string> args = {"-S"};
  for (const std::string& file : files) {
    args.push_back(file);
    args.push_back(file.rfind("/usr/", 0) == 0 ? file.substr(4) : "/usr" + file);
  }
  std::map<std::string, std::string> owners;
  std::istringstream lines(RunCommand(DPKG_QUERY, args).out);
  static const std::regex owner(R"(([^:,]+)(:[a-z0-9]+)?: (/.*))");
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, owner)) continue;
    const std::string path = match[3];
    owners[files.count(path)             ? path
           : path.rfind("/usr/", 0) == 0 ? path.substr(4)
                                         : "/usr" + path] = match[1];
  }
  return owners;
}

// True for an ELF file: a program or a shared library.
bool IsElf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string magic(4, '\0');
  file.read(magic.data(), magic.size());
  return file && magic == "\177ELF";
}

// The libraries an ELF file names (readelf -d: NEEDED), by soname.
std::set<std::string> Needed(const std::string& path) {
  std::set<std::string> needed;
  const std::string dynamic = RunCommand(READELF, {"-d", "-W", path}).out;
  static const std::regex named(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
  for (std::sregex_iterator it(dynamic.begin(), dynamic.end(), named), end; it != end; ++it) {
    needed.insert((*it)[1]);
  }
  return needed;
}

// What one ELF file links: the files the loader finds (ldd) for the libraries it names, and
// what is wrong with those: one not found, or one it calls nothing of (ldd -u).
struct Linked {
  std::set<std::string> libraries;
  std::string faults;
};

Linked LinkedBy(const std::string& path) {
  std::set<std::string> needed = Needed(path);
  Linked linked;
  // "soname => /path (address)", or "/path (address)" for the loader itself.
  const std::string found = RunCommand(LDD, {path}).out;
  static const std::regex line(R"(^\s*(?:(\S+) => )?(/\S+) \()", std::regex::multiline);
  for (std::sregex_iterator it(found.begin(), found.end(), line), end; it != end; ++it) {
    const std::filesystem::path library = std::string((*it)[2]);
    const std::string soname = (*it)[1].matched ? (*it)[1].str() : library.filename().string();
    // The file itself, not the links (of Debian's alternatives too) that lead to it.
    if (needed.erase(soname)) linked.libraries.insert(std::filesystem::canonical(library));
  }
  for (const std::string& soname : needed) linked.faults += soname + " not found\n";
  const std::string used = RunCommand(LDD, {"-u", "-r", path}).out;
  const size_t unused = used.find("Unused direct dependencies:");
  if (unused != std::string::npos) linked.faults += used.substr(unused);
  return linked;
}

class DebianPackageDependencies : public testing::Test {
 protected:
  BuiltPackages packages;
};

TEST_F(DebianPackageDependencies, NameWhatEachPackageNeeds) {
  const std::map<std::string, std::vector<std::string>> needs = {
      {"rectangulos",
       {"libopencv-highgui", "libopencv-videoio", "libqt5widgets5", "qttranslations5-l10n",
        "fonts-dejavu-core"}},
      {"rectangulos-cli", {"libavformat", "libavcodec", "libopencv-core", "libopencv-videoio"}},
      {"librectangulos1", {"libopencv-core", "libopencv-imgproc"}},
      {"librectangulos-dev",
       {"librectangulos1 (= 1.1.0-1)", "libopencv-core-dev", "libopencv-imgproc-dev"}},
      {"python3-rectangulos", {"python3 (>= 3.11)", "python3 (<< 3.12)", "python3-numpy"}}};
  for (const auto& [package, needed] : needs) {
    if (!packages.debs().count(package)) continue;  // the Python module, under the sanitizers
    const std::string depends = packages.Field(package, "Depends");
    for (const std::string& name : needed) {
      EXPECT_NE(depends.find(name), std::string::npos)
          << name << " in " << package << ": " << depends;
    }
  }
}

TEST_F(DebianPackageDependencies, AreTheLibrariesTheFilesCallAndOnlyThose) {
  // What a package needs besides the libraries its files link, set by hand.
  const std::map<std::string, std::set<std::string>> others = {
      {"rectangulos", {"qttranslations5-l10n", "fonts-dejavu-core"}},
      {"python3-rectangulos", {"python3", "python3-numpy"}}};
  for (const auto& [package, deb] : packages.debs()) {
    const std::set<std::string> other =
        others.count(package) ? others.at(package) : std::set<std::string>();
    std::set<std::string> libraries;
    for (const std::string& file : packages.Files(package)) {
      const std::string path = packages.Installed(package, file);
      if (std::filesystem::is_symlink(path) || !IsElf(path)) continue;
      const Linked linked = LinkedBy(path);
      EXPECT_EQ(linked.faults, "") << file << " of " << package;
      libraries.insert(linked.libraries.begin(), linked.libraries.end());
    }
    if (libraries.empty()) continue;  // the development files
    const std::map<std::string, std::string> owners = Owners(libraries);
    const std::string depends = packages.Field(package, "Depends");
    const std::set<std::string> depended = Names(depends);
    std::set<std::string> linking;
    for (const std::string& library : libraries) {
      const auto owner = owners.find(library);
      ASSERT_NE(owner, owners.end()) << library << " belongs to no package";
      EXPECT_EQ(depended.count(owner->second), 1u)
          << package << " links " << library << " of " << owner->second << ": " << depends;
      linking.insert(owner->second);
    }
    // Each dependency, of one package or of alternatives, is met by a package whose library a
    // file links, or is one of the others.
    std::istringstream groups(depends);
    for (std::string group; std::getline(groups >> std::ws, group, ',');) {
      const std::set<std::string> names = Names(group);
      const bool met = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return linking.count(name) || other.count(name);
      });
      EXPECT_TRUE(met) << package << " depends on " << group << ", which none of its files links";
    }
  }
}

TEST_F(DebianPackageDependencies, OfTheCommandAndTheLibraryPullNeitherQtNorGtkNorHighgui) {
  // The panel's do, which shows that the look would see them.
  const std::set<std::string> panel =
      Desktop(Pulled(Names(packages.Field("rectangulos", "Depends"))));
  EXPECT_EQ(panel.count("libqt5widgets5"), 1u);
  EXPECT_EQ(panel.count("libopencv-highgui406"), 1u);
  // Nor do the development files: libopencv-dev, which rectangulos.pc does without, would bring
  // every OpenCV module's development files, highgui's too.
  for (const char* package : {"rectangulos-cli", "librectangulos1", "librectangulos-dev"}) {
    EXPECT_EQ(Desktop(Pulled(Names(packages.Field(package, "Depends")))), std::set<std::string>())
        << package;
  }
}

TEST_F(DebianPackageDependencies, OfTheCommandHoldEveryLibraryItsRunLoads) {
  const std::string root = packages.Installed("rectangulos-cli", "");
  const CommandResult run =
      RunCommand("/usr/bin/env", {"LD_DEBUG=libs", root + "/usr/bin/rectangulos-cli",
                                  "--max-fotogramas", "1", "--json", "/dev/null",
                                  RECTANGULOS_MEDIA_DIR "/brandenburg_gate_zoomout_640x480.avi"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::set<std::string> loaded;
  static const std::regex initialised(R"(calling init: (/\S+))");
  for (std::sregex_iterator it(run.err.begin(), run.err.end(), initialised), end; it != end; ++it) {
    // The file itself, not the links (of Debian's alternatives too) that lead to it.
    const std::string path = std::filesystem::canonical(std::string((*it)[1]));
    if (path.rfind(root, 0) != 0) loaded.insert(path);
  }
  ASSERT_GT(loaded.size(), 5u) << run.err.substr(0, 2000);
  const std::set<std::string> pulled = Pulled(Names(packages.Field("rectangulos-cli", "Depends")));
  const std::map<std::string, std::string> owners = Owners(loaded);
  for (const std::string& path : loaded) {
    const auto owner = owners.find(path);
    ASSERT_NE(owner, owners.end()) << path << " belongs to no package";
    EXPECT_EQ(pulled.count(owner->second), 1u) << path << " of " << owner->second;
  }
}

TEST_F(DebianPackageDependencies, RunLdconfigThroughTheLibrarysTriggerAlone) {
  const std::string control = packages.folder() / "control";
  ASSERT_EQ(RunCommand(DPKG_DEB, {"-e", packages.Deb("librectangulos1"), control}).status, 0);
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(control)) {
    files.insert(entry.path().filename());
  }
  EXPECT_EQ(files, (std::set<std::string>{"control", "md5sums", "shlibs", "triggers"}))
      << "no maintainer script";
  EXPECT_EQ(RunCommand("/bin/cat", {control + "/triggers"}).out, "activate-noawait ldconfig\n");
  EXPECT_EQ(RunCommand("/bin/cat", {control + "/shlibs"}).out,
            "librectangulos 1 librectangulos1 (>= 1.1.0-1)\n");
}

TEST_F(DebianPackageDependencies, AndEverythingElseLintianChecks) {
  std::vector<std::string> args = {"--fail-on", "error,warning", "--tag-display-limit", "0"};
  for (const auto& [package, deb] : packages.debs()) args.push_back(deb);
  const CommandResult checked = RunCommand(LINTIAN, args);
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_EQ(std::regex_search(checked.out, std::regex("^[EW]: ", std::regex::multiline)), false)
      << checked.out;
}

}  // namespace
