// Reading the orientation an image's EXIF block gives it (tag 0x0112, values 1 to 8): how the
// stored picture is to be turned, and mirrored, to be seen upright, as cameras and phones mark
// their photographs and viewers apply it. FFmpeg 5.1 does not tell it alike for every kind (a
// JPEG's frames carry it, a PNG's, TIFF's and WebP's do not), so it is read here from the
// file's bytes for every kind: a JPEG's APP1 segment, a PNG's eXIf chunk before the image data,
// a WebP's EXIF chunk, a TIFF's first directory. The walk reads through pread, a bounded number
// of small blocks whatever the file holds; a block that does not parse gives 1. Any thread.
#ifndef VIDEO_EXIF_ORIENTATION_H_
#define VIDEO_EXIF_ORIENTATION_H_

#include "video/image_kind.h"

/// The orientation of the image of the kind open on fd, 1 (as stored) to 8; 1 when it has none
/// or it cannot be read.
int ExifOrientation(int fd, ImageKind kind);

#endif  // VIDEO_EXIF_ORIENTATION_H_
