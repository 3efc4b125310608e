#include "video/image_sequence_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "video/image_decoder.h"
#include "video/image_listing.h"

namespace {

class ImageSequence : public FrameSource {
 public:
  // The files named in names, relative to the folder open on folder, or as paths when folder
  // is -1; the source owns the descriptor. passed_over entries were passed over already.
  ImageSequence(int folder, std::vector<std::string> names, long passed_over)
      : folder_(folder), names_(std::move(names)), skipped_files_(passed_over) {}
  ~ImageSequence() override {
    if (folder_ >= 0) close(folder_);
  }

  FrameRead NextFrame(cv::Mat& frame) override {
    while (next_ < names_.size()) {
      const std::string& name = names_[next_++];
      switch (Decode(name, frame)) {
        case ImageRead::kImage:
          name_ = name;
          return FrameRead::kFrame;
        case ImageRead::kNotImage:
          ++skipped_files_;
          break;
        case ImageRead::kDamaged:
        case ImageRead::kTooLarge:
          ++skipped_frames_;
          break;
        case ImageRead::kNoMemory:
          failure_.kind = ReadFailure::Kind::kNoMemory;
          next_ = names_.size();
          return end_ = FrameRead::kError;
      }
    }
    return end_;
  }

  double FramesPerSecond() const override { return 0; }
  int FrameCount() const override { return static_cast<int>(names_.size()); }
  long SkippedFrames() const override { return skipped_frames_; }
  long SkippedFiles() const override { return skipped_files_; }
  std::string FrameName() const override { return name_; }
  ReadFailure Failure() const override { return failure_; }

 private:
  // Opens the named file (never through a link, in a folder) and decodes it; what is no
  // regular file, or cannot be opened, is no image. Non-blocking, so that a named pipe is
  // refused at once.
  ImageRead Decode(const std::string& name, cv::Mat& frame) const {
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    const int fd = folder_ >= 0 ? openat(folder_, name.c_str(), kFlags | O_NOFOLLOW)
                                : open(name.c_str(), kFlags);
    if (fd < 0) return errno == ENOMEM ? ImageRead::kNoMemory : ImageRead::kNotImage;
    struct stat info;
    const ImageRead read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? DecodeImage(fd, frame)
                                                                          : ImageRead::kNotImage;
    close(fd);
    return read;
  }

  const int folder_;
  const std::vector<std::string> names_;
  size_t next_ = 0;
  std::string name_;
  long skipped_files_;
  long skipped_frames_ = 0;
  FrameRead end_ = FrameRead::kEnd;
  ReadFailure failure_;
};

ImagesOpenFailure FailureOfOpening(int error) {
  if (error == EACCES || error == EPERM) return ImagesOpenFailure::kNoPermission;
  if (error == ENOMEM) return ImagesOpenFailure::kNoMemory;
  return ImagesOpenFailure::kNoFolder;
}

}  // namespace

OpenedImages OpenImageFolder(const std::string& path) {
  const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return {nullptr, FailureOfOpening(errno)};
  FolderListing listing = ListFolder(folder);
  if (!listing.failure && listing.names.empty() && listing.passed_over == 0) {
    listing.failure = ImagesOpenFailure::kNoFiles;
  }
  if (listing.failure) {
    close(folder);
    return {nullptr, *listing.failure};
  }
  return {std::make_unique<ImageSequence>(folder, std::move(listing.names), listing.passed_over)};
}

OpenedImages OpenImageFiles(std::vector<std::string> paths) {
  if (paths.empty()) return {nullptr, ImagesOpenFailure::kNoFiles};
  return {std::make_unique<ImageSequence>(-1, std::move(paths), 0)};
}
