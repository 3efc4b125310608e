#include "packaging/built_packages.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "testing/run_command.h"

namespace {

// The output of a command that must succeed.
std::string Output(const std::string& program, const std::vector<std::string>& args) {
  const CommandResult result = RunCommand(program, args);
  if (result.status != 0) throw std::runtime_error(program + ": " + result.out + result.err);
  return result.out;
}

}  // namespace

BuiltPackages::BuiltPackages() {
  for (const auto& entry : std::filesystem::directory_iterator(PACKAGES_DIR)) {
    if (entry.path().extension() != ".deb") continue;
    const std::string deb = entry.path();
    std::string package = Output(DPKG_DEB, {"-f", deb, "Package"});
    package.pop_back();
    debs_[package] = deb;
    Output(DPKG_DEB, {"-x", deb, folder_ / ("raíz-" + package)});
  }
  if (debs_.empty()) throw std::runtime_error("no package in " PACKAGES_DIR ": ctest makes them");
}

std::string BuiltPackages::Installed(const std::string& package, const std::string& path) const {
  return folder_ / ("raíz-" + package) + path;
}

std::set<std::string> BuiltPackages::Files(const std::string& package) const {
  std::set<std::string> files;
  const std::filesystem::path root = Installed(package, "");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_directory() || entry.is_symlink()) {
      files.insert("/" + entry.path().lexically_relative(root).string());
    }
  }
  return files;
}

std::string BuiltPackages::Field(const std::string& package, const std::string& field) const {
  std::string value = Output(DPKG_DEB, {"-f", Deb(package), field});
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}
