// Telling a network stream's address from a local path, checking it, and showing it without its
// secrets. Only an input that starts with rtsp://, http:// or https:// is a stream: any other
// text, however it looks ("file:", "concat:", "pipe:", a "%d" pattern), is a local path, opened
// only as itself (video/file_source.h). Pure functions; any thread.
#ifndef VIDEO_STREAM_ADDRESS_H_
#define VIDEO_STREAM_ADDRESS_H_

#include <optional>
#include <string>

/// The protocols a stream is read with.
enum class StreamProtocol {
  /// RTSP, its pictures interleaved in the one TCP connection.
  kRtsp,
  /// HTTP: a file, or a live stream such as multipart MJPEG.
  kHttp,
  /// HTTP over TLS, the server's certificate checked.
  kHttps,
};

/// The protocol input is written in when it starts with rtsp://, http:// or https:// (the
/// scheme in any case); nothing for every other input.
std::optional<StreamProtocol> StreamProtocolOf(const std::string& input);

/// Whether input is a network stream's address rather than a local path.
inline bool IsStreamAddress(const std::string& input) {
  return StreamProtocolOf(input).has_value();
}

/// url as FFmpeg is given it, when it is a stream's address with a server (a host, and a port
/// of at most 65535 when one is written) and holds no space or control character (which
/// could add lines to a request): its scheme in lower case, the rest as written. Nothing
/// otherwise.
[[nodiscard]] std::optional<std::string> CheckedStreamAddress(const std::string& url);

/// url as the user may be shown it: credentials before the host ("user:password@") and every
/// value of its query ("?user=…&pwd=…") replaced by "***".
std::string MaskedAddress(const std::string& url);

#endif  // VIDEO_STREAM_ADDRESS_H_
