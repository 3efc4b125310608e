// Why a run of the command could not be done, as a value: what failed, and the path, frame or
// cause that tells which and why. The code passes these around; FailureMessage is the one place
// that turns them into the Spanish the user reads. Plain values and pure functions; any thread.
#ifndef TEXT_RUN_FAILURES_H_
#define TEXT_RUN_FAILURES_H_

#include <cstddef>
#include <string>

#include "video/video_failures.h"

/// One of the files a run over one input reads or writes, as the command line names it.
enum class RunFile { kInput, kJson, kAnnotatedVideo, kEdgesVideo };

/// Why a list of inputs (--lista) was refused.
struct ListRefusal {
  enum class Kind {
    /// More than bound mebibytes in all.
    kTooManyMebibytes,
    /// More than bound lines.
    kTooManyLines,
    /// The line numbered line has more than bound bytes.
    kLineTooLong,
    /// The line numbered line holds a NUL byte.
    kNulByte,
  };
  Kind kind = Kind::kNulByte;
  size_t bound = 0;
  /// Counted from 1.
  size_t line = 0;
};

/// "tiene más de 1 000 000 líneas; reparta las entradas en varias listas", to follow "la lista
/// «…»: ".
std::string ListRefusalMessage(const ListRefusal& refusal);

/// One failure of a run.
struct Failure {
  enum class What {
    /// The output at path could not be written, for error (an errno value, 0 when unknown).
    kWrite,
    /// The image library could not take the frame numbered frame.
    kAnalyse,
    /// Memory ran out while the frame numbered frame was analysed.
    kNoMemory,
    /// The frame numbered frame, width x height, has a shape the mode cannot analyse, for the
    /// cause in detail (analysis/frame_cost.h).
    kShape,
    /// The region in detail ("X,Y,ANCHO,ALTO") has no pixel of the frame numbered frame, width
    /// x height.
    kRegionOutside,
    /// The input stopped being readable before its end, as read says; for a network stream,
    /// path is its address.
    kRead,
    /// The input could not be opened as a video, as open says.
    kOpen,
    /// The network stream at the address path could not be opened, as stream says.
    kStreamOpen,
    /// The folder at path (empty: the image files named) could not be opened as images, as
    /// images says.
    kImagesOpen,
    /// The folder at path (empty: the image files named) held no image that could be read.
    kNoImages,
    /// The input changed while it was analysed.
    kInputChanged,
    /// An input's outputs would take the names of those of the earlier input at path.
    kNamesTaken,
    /// The files first and second are one file.
    kSameFile,
    /// The output directory at path could not be made or opened.
    kDirectory,
    /// The output directory at path, there, could not be read.
    kDirectoryUnread,
    /// The input at path cannot be listed one a line: it holds a line break.
    kPathWithNewline,
    /// The list of inputs at path could not be read.
    kListUnread,
    /// The list of inputs at path was refused, as refusal says.
    kListRefused,
    /// The program's module file path could not be loaded: the program's own place is unknown.
    kModuleNotPlaced,
    /// The program's module file path could not be loaded, for the loader's reason in detail.
    kModuleNotLoaded,
    /// The program's module file path lacks the function named in detail.
    kModuleWithoutEntry,
  };
  What what = What::kWrite;
  std::string path;
  int error = 0;
  long frame = 0;
  int width = 0;
  int height = 0;
  ReadFailure read;
  VideoOpenFailure open = VideoOpenFailure::kNoVideo;
  StreamOpenFailure stream;
  ImagesOpenFailure images = ImagesOpenFailure::kNoFiles;
  /// For kNoImages: the files that are no image, and the images that did not decode.
  long other_files = 0;
  long damaged_images = 0;
  RunFile first = RunFile::kInput;
  RunFile second = RunFile::kInput;
  ListRefusal refusal;
  std::string detail;

  /// The output at path ("-" standard output) could not be written, for error.
  static Failure Write(const std::string& path, int error);
  /// The frame numbered frame could not be analysed.
  static Failure Analyse(long frame);
  /// Memory ran out while the frame numbered frame was analysed.
  static Failure NoMemory(long frame);
  /// The frame numbered frame, width x height, has a shape the mode cannot analyse, for cause.
  static Failure Shape(long frame, int width, int height, const std::string& cause);
  /// The region (as "X,Y,ANCHO,ALTO") has no pixel of the frame numbered frame, width x height.
  static Failure RegionOutside(long frame, int width, int height, const std::string& region);
  /// The input failed before its end.
  static Failure Read(const ReadFailure& read);
  /// The network stream at url failed before its end.
  static Failure StreamRead(const std::string& url, const ReadFailure& read);
  /// The input could not be opened.
  static Failure Open(VideoOpenFailure open);
  /// The network stream at url could not be opened.
  static Failure StreamOpen(const std::string& url, const StreamOpenFailure& stream);
  /// The folder at path, or the files named when path is empty, could not be opened as images.
  static Failure ImagesOpen(const std::string& path, ImagesOpenFailure images);
  /// The folder at path, or the files named when path is empty, held no image that could be
  /// read: files files that are no image, damaged images that did not decode.
  static Failure NoImages(const std::string& path, long files, long damaged);
  /// The input changed while it was analysed.
  static Failure InputChanged();
  /// The outputs would be named as those of the earlier input at path.
  static Failure NamesTaken(const std::string& path);
  /// The files first and second are one file.
  static Failure SameFile(RunFile first, RunFile second);
  /// The output directory at path could not be made or opened.
  static Failure Directory(const std::string& path);
  /// The output directory at path, there, could not be read.
  static Failure DirectoryUnread(const std::string& path);
  /// The input at path holds a line break.
  static Failure PathWithNewline(const std::string& path);
  /// The list of inputs at path could not be read.
  static Failure ListUnread(const std::string& path);
  /// The list of inputs at path was refused.
  static Failure ListRefused(const std::string& path, const ListRefusal& refusal);
  /// The module file could not be loaded (what: one of the kModule… kinds) for detail.
  static Failure Module(What what, const std::string& file, const std::string& detail);
};

/// What the user is told of failure, in Spanish.
std::string FailureMessage(const Failure& failure);

/// Told when memory ran out where no more particular message applies.
inline constexpr const char* kNoMemoryMessage = "No hay memoria suficiente para seguir.";

/// Told when a run stopped on a failure nothing else expected, with what the failure said.
std::string UnexpectedFailureMessage(const std::string& what);

#endif  // TEXT_RUN_FAILURES_H_
