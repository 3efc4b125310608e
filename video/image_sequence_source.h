// Reading still images as a sequence of frames: the images of a folder in natural order
// (video/image_listing.h), or a list of image files in the order given (what a shell glob
// expands to). Each image is one frame, decoded when its turn comes (video/image_decoder.h),
// upright as its EXIF orientation asks, at its own size; FrameName tells its file's name (the
// entry's name in a folder, the path as given in a list), for one result per image.
//
// What is read: in a folder, only regular files directly in it, each opened relative to the
// folder's own descriptor and never through a link (O_NOFOLLOW), so that nothing outside the
// folder the user named is read; in a list, exactly the files named. Entries that are no
// regular file (sub-folders, links, pipes), files of no image kind whatever their name, and
// files that cannot be opened are passed over and counted (SkippedFiles); an image that does
// not decode or is over kMaxPicturePixels is skipped and counted as a damaged frame is
// (SkippedFrames). Neither ends the sequence; running out of memory does (kError, kNoMemory).
//
// The source is owned by the caller and used on one thread (ReadAhead may wrap it). FrameCount
// is the number of files listed or named, those passed over included; FramesPerSecond and
// FrameTime are 0, images having no time. Messages: text/video_messages.h
// (ImagesOpenFailureMessage).
#ifndef VIDEO_IMAGE_SEQUENCE_SOURCE_H_
#define VIDEO_IMAGE_SEQUENCE_SOURCE_H_

#include <memory>
#include <string>
#include <vector>

#include "video/frame_source.h"

/// A sequence of images opened as a source, or why it could not be.
struct OpenedImages {
  /// The source, owned by whoever opened it; null when it could not be opened.
  std::unique_ptr<FrameSource> source;
  /// Why, when source is null.
  ImagesOpenFailure failure = ImagesOpenFailure::kNoFolder;
};

/// Opens the folder at path as the sequence of its images. No source when it is no folder,
/// cannot be read, has no entry at all, or has more than kMaxFolderEntries.
[[nodiscard]] OpenedImages OpenImageFolder(const std::string& path);

/// Opens the files at paths as one sequence, in their order. No source when paths is empty.
[[nodiscard]] OpenedImages OpenImageFiles(std::vector<std::string> paths);

#endif  // VIDEO_IMAGE_SEQUENCE_SOURCE_H_
