// The crops of one input's stable tracks (--recortes) as PNG files in their directory, named
// after the input (cli/names/output_names.h: NOMBRE-HASH.AJUSTES.recorte-ID.png), each written
// whole under a temporary name made with O_EXCL|O_NOFOLLOW in the directory's descriptor
// (cli/outputs/output_directory.h) and given its own name by a rename: a crop is never seen half
// written, and nothing planted in the directory is written through. A run over one input gives
// each crop its name as soon as it is written; a run over many (--directorio) gives them their
// names together when its other outputs are published, so that a crash before leaves none.
// Borrows the directory, which must outlive it; used on the thread of the loop that writes
// through it.
#ifndef CLI_OUTPUTS_CROP_FILES_H_
#define CLI_OUTPUTS_CROP_FILES_H_

#include <string>
#include <vector>

#include "cli/names/output_names.h"
#include "cli/outputs/frame_writers.h"
#include "cli/outputs/output_directory.h"

/// Writes an input's crops into a directory.
class CropFiles : public CropSink {
 public:
  /// publish_each: each crop given its name once written, rather than by PublishAll.
  CropFiles(const OutputDirectory& directory, OutputNames names, bool publish_each);
  bool Keep(const rectangulos::TrackCrop& crop) override;
  const std::string& failed_path() const override { return failed_path_; }
  int failed_error() const override { return failed_error_; }
  /// Gives every crop written its name; false, with the failure kept, when one could not be.
  bool PublishAll();
  /// Removes the crops of ids not written here (those an earlier run made), if there.
  void RemoveOthers(const std::vector<long long>& ids) const;
  /// The ids of the crops written, in the order they were.
  const std::vector<long long>& ids() const { return ids_; }

 private:
  /// Writes png whole into the file created for path; false with the failure kept.
  bool WriteFile(const std::string& path, const std::vector<uchar>& png);
  bool Failed(const std::string& path, int error);

  const OutputDirectory& directory_;
  const OutputNames names_;
  const bool publish_each_;
  // Unpublished crops are removed when this goes.
  TemporaryOutputs files_;
  std::vector<long long> ids_;
  std::string failed_path_;
  int failed_error_ = 0;
};

#endif  // CLI_OUTPUTS_CROP_FILES_H_
