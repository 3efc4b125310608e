// The Debian packages of this build, made by cpack once for all the tests (the ctest fixture
// debian_packages, in PACKAGES_DIR) and unpacked each into a root of its own, so that a test
// sees what installing one package alone would put on a host. The roots live in a temporary
// folder owned by the object and removed with it. Made and read on the test's thread only.
#ifndef PACKAGING_BUILT_PACKAGES_H_
#define PACKAGING_BUILT_PACKAGES_H_

#include <map>
#include <set>
#include <string>

#include "testing/avi_files.h"

/// The packages cpack made from this build.
class BuiltPackages {
 public:
  /// Unpacks every package; throws std::runtime_error when there is none or one fails.
  BuiltPackages();
  /// The package files (.deb) by package name.
  const std::map<std::string, std::string>& debs() const { return debs_; }
  /// The .deb of the named package; throws std::out_of_range for a package not made.
  const std::string& Deb(const std::string& package) const { return debs_.at(package); }
  /// The path that the installed path of the named package's file has in its own root.
  std::string Installed(const std::string& package, const std::string& path) const;
  /// The installed paths of the package's files (not folders), symbolic links included.
  std::set<std::string> Files(const std::string& package) const;
  /// The package's control field (dpkg-deb -f), without the final newline.
  std::string Field(const std::string& package, const std::string& field) const;
  /// The temporary folder that holds the roots, for a test's own files too.
  const TemporaryDirectory& folder() const { return folder_; }

 private:
  TemporaryDirectory folder_;
  std::map<std::string, std::string> debs_;
};

#endif  // PACKAGING_BUILT_PACKAGES_H_
