#include "cli/outputs/crop_files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "cli/outputs/png_encoder.h"

CropFiles::CropFiles(const OutputDirectory& directory, OutputNames names, bool publish_each)
    : directory_(directory),
      names_(std::move(names)),
      publish_each_(publish_each),
      files_(directory) {}

bool CropFiles::Keep(const rectangulos::TrackCrop& crop) {
  const std::string path = directory_.PathOf(CropName(names_, crop.id));
  std::vector<uchar> png;
  // Only the memory for the image's coding can be missing.
  if (!EncodePng(crop.image, png)) return Failed(path, ENOMEM);
  if (!WriteFile(path, png)) return false;
  ids_.push_back(crop.id);
  if (publish_each_ && !files_.Publish(path)) return Failed(path, errno);
  return true;
}

bool CropFiles::PublishAll() {
  for (const long long id : ids_) {
    const std::string path = directory_.PathOf(CropName(names_, id));
    if (!files_.Publish(path)) return Failed(path, errno);
  }
  return true;
}

void CropFiles::RemoveOthers(const std::vector<long long>& ids) const {
  for (const long long id : ids) {
    if (std::find(ids_.begin(), ids_.end(), id) == ids_.end()) {
      directory_.RemoveEntry(CropName(names_, id));
    }
  }
}

bool CropFiles::WriteFile(const std::string& path, const std::vector<uchar>& png) {
  const int fd = files_.Create(path);
  if (fd < 0) return Failed(path, errno);
  size_t written = 0;
  int error = 0;
  while (written < png.size()) {
    const ssize_t n = write(fd, png.data() + written, png.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing is a full disk, as the next one would say.
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    written += n;
  }
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return true;
  files_.Remove(path);
  return Failed(path, error);
}

bool CropFiles::Failed(const std::string& path, int error) {
  failed_path_ = path;
  failed_error_ = error;
  return false;
}
