// The files a user may pick that both programs are held to, written by the test that uses
// them: broken, crafted and odd videos, names that look like patterns or pipelines, and things
// that are not regular files.
#ifndef TESTING_CHOSEN_FILES_H_
#define TESTING_CHOSEN_FILES_H_

#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "testing/avi_files.h"

/// One file a user may pick and what a run on it delivers.
struct ChosenFile {
  std::string path;
  /// False when the run must end at once with the bad-file message.
  bool opens;
  /// The size of every frame the run delivers, in order.
  std::vector<cv::Size> frames;
  /// The mean colour of every frame delivered (the files hold flat colours).
  cv::Scalar colour;
  /// Damaged frames the run skips.
  long skipped = 0;
  /// The message the run ends with after its frames; empty when it ends normally.
  std::string ending = "";
};

/// Writes every file of the table into dir and returns the table; its paths are in dir except
/// one relative name that does not exist.
std::vector<ChosenFile> WriteChosenFiles(const TemporaryDirectory& dir);

#endif  // TESTING_CHOSEN_FILES_H_
