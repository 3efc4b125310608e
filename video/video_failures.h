// Why a video file, a network stream or a set of images could not be opened or read to its end,
// as values: the programs turn them into messages (text/video_messages.h). Plain values; any
// thread.
#ifndef VIDEO_VIDEO_FAILURES_H_
#define VIDEO_VIDEO_FAILURES_H_

/// Why a file could not be opened as a video.
enum class VideoOpenFailure {
  /// Not a regular file (a pipe, a device), or no video of an accepted container whose first
  /// frame decodes.
  kNoVideo,
  /// Nothing at that path: no such file, or a part of the path that is no folder.
  kNoSuchFile,
  /// A folder.
  kFolder,
  /// A video whose data ends before its first frame: the file was cut.
  kCut,
  /// The file may not be read by this user.
  kNoPermission,
  /// A container with no moving picture: sound, a cover picture or other data only.
  kNoVideoStream,
  /// Its pictures are over kMaxPicturePixels (video/ffmpeg_input.h).
  kTooLarge,
  /// Memory ran out while opening it.
  kNoMemory,
};

/// Why a source stopped before its end, once it gave FrameRead::kError.
struct ReadFailure {
  enum class Kind {
    /// The rest of the file cannot be read.
    kDamaged,
    /// The file was cut: its data ends before the frames its container declares.
    kCut,
    /// Memory ran out while decoding.
    kNoMemory,
    /// A network stream's server closed the connection, or it broke, before the stream's end.
    kStreamClosed,
    /// A network stream's server sent nothing for waited_seconds.
    kStreamStalled,
  };
  Kind kind = Kind::kDamaged;
  /// For kCut: the frames the file holds and the frames its container declares.
  long frames_held = 0;
  long frames_declared = 0;
  /// For kStreamStalled: how long nothing came.
  int waited_seconds = 0;
};

/// Why a network stream could not be opened.
struct StreamOpenFailure {
  enum class Kind {
    /// Not an address of an accepted protocol (rtsp://, http://, https://) with a server.
    kRefusedAddress,
    /// Nothing accepts connections at the server's port.
    kConnectionRefused,
    /// The server did not answer within waited_seconds.
    kNoAnswer,
    /// The server's name is unknown, or the network failed.
    kNetwork,
    /// The server has nothing at that address (404).
    kNotFound,
    /// The server asks for credentials or refuses those given (401, 403).
    kNotAuthorized,
    /// The server answered with another error.
    kServerError,
    /// The server sent the client on to another protocol (a redirection to file: or rtsp:),
    /// which is never followed.
    kRefusedRedirect,
    /// A playlist or a manifest (HLS, DASH, a concatenation, SDP), which would make the reader
    /// open the other addresses it names: never followed.
    kPlaylist,
    /// What the server sends is no video of an accepted kind (a web page, say).
    kNotVideo,
    /// A stream with no moving picture: sound or other data only.
    kNoVideoStream,
    /// The server answered but sent no picture that decodes within waited_seconds.
    kNoPicture,
    /// The server closed the connection before a first picture.
    kClosed,
    /// Its pictures are over kMaxPicturePixels (video/ffmpeg_input.h).
    kTooLarge,
    /// Memory ran out while opening it.
    kNoMemory,
  };
  Kind kind = Kind::kRefusedAddress;
  /// For kNoAnswer and kNoPicture: how long the reader waited.
  int waited_seconds = 0;
};

/// Why a folder of images, or a list of image files, could not be opened as a sequence.
enum class ImagesOpenFailure {
  /// The folder is missing or is no folder.
  kNoFolder,
  /// The folder may not be read by this user.
  kNoPermission,
  /// No file at all to read: an empty folder, or an empty list.
  kNoFiles,
  /// More entries than kMaxFolderEntries (video/image_listing.h).
  kTooManyFiles,
  /// Memory ran out while listing it.
  kNoMemory,
};

#endif  // VIDEO_VIDEO_FAILURES_H_
