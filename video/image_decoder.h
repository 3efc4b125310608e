// Decoding one still image file (JPEG, PNG, BMP, TIFF, WebP, told by its content) into an
// 8-bit BGR frame shown as its EXIF orientation asks, through FFmpeg with only the demuxer of
// that kind, and with a file's limits: no more than kMaxPicturePixels, read through the open
// descriptor alone. A multi-page TIFF gives its first page. Any thread, one file each.
#ifndef VIDEO_IMAGE_DECODER_H_
#define VIDEO_IMAGE_DECODER_H_

#include <opencv2/core.hpp>

/// What decoding a file as an image gave.
enum class ImageRead {
  /// The image, upright, is in the frame.
  kImage,
  /// The file is of no image kind read: another file, to be passed over.
  kNotImage,
  /// An image of a kind read that does not decode: damaged or cut.
  kDamaged,
  /// An image over the pixel limit.
  kTooLarge,
  /// Memory ran out.
  kNoMemory,
};

/// Decodes the regular file open on fd (the caller keeps it) into frame.
ImageRead DecodeImage(int fd, cv::Mat& frame);

#endif  // VIDEO_IMAGE_DECODER_H_
