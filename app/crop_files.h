// "Guardar recortes": the stable rectangles of the frame shown, each straightened to the sheet's
// own proportions (rectangulos::Crop) and written as a PNG file into the folder the user chose,
// named by the source, the frame and the object's id, "clip_fotograma_12_objeto_3.png". Each
// file is new: written under a hidden name nobody can guess, opened with O_EXCL|O_NOFOLLOW
// (never a file or link someone put there), then given its name only if nothing has it (a file
// there is kept, never replaced, and a link never followed), so a failure leaves nothing half
// written under a crop's name. Then what was saved, or why not, as a Spanish message. Any
// thread; one call a folder at a time.
#ifndef APP_CROP_FILES_H_
#define APP_CROP_FILES_H_

#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "rectangulos/tracking.h"

/// The name of the crop of object id of frame number of source (a file's path or name, of which
/// the folder and the last extension are left out, or what stands for a camera or a stream),
/// shortened to fit a file name.
std::string CropFileName(const std::string& source, long frame, std::int64_t id);

/// Why there is nothing to crop: tracking off, a mode that finds no rectangles, or no stable
/// object among those tracked; nothing when there is.
std::optional<std::string> NoCropsReason(bool tracking, rectangulos::AnalysisMode mode,
                                         size_t stable);

/// What saving the crops gave.
struct CropsSaved {
  /// The folder, as the user chose it.
  std::string folder;
  /// The files written, and those not written because a file of that name was there.
  std::vector<std::string> written;
  std::vector<std::string> existing;
  /// Why the rest could not be written (CannotWriteMessage), when something failed.
  std::string failure;
};

/// Crops the rectangles of tracks from frame (8-bit BGR) and writes each into folder, named by
/// CropFileName of source and frame number.
CropsSaved SaveCrops(const std::string& folder, const std::string& source, long number,
                     const cv::Mat& frame, const std::vector<rectangulos::Track>& tracks);

/// What the user is told of saved: "Se han guardado 2 recortes en «/ruta»: a.png, b.png.", the
/// files that were there already, and what failed.
std::string CropsSavedMessage(const CropsSaved& saved);

#endif  // APP_CROP_FILES_H_
