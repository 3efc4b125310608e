// What the programs tell the user when a video source cannot be opened or read to its end, one
// text for each reason the video reader gives (video/video_failures.h). A stream's address is
// shown without its credentials or its query's values (MaskedAddress, video/stream_address.h),
// in every message. Pure functions, any thread.
#ifndef TEXT_VIDEO_MESSAGES_H_
#define TEXT_VIDEO_MESSAGES_H_

#include <string>

#include "video/video_failures.h"

/// Told when no camera can be opened.
inline constexpr const char* kNoCameraMessage = "No se puede encontrar ninguna cámara.";
/// Told when a file is missing or no video (or none was chosen); the panel follows it with the
/// file's name and the cause (FileNotOpenedMessage).
inline constexpr const char* kBadFileMessage = "El archivo no se encuentra o no es un AVI válido.";
/// Told when a file stops being readable before its end.
inline constexpr const char* kDamagedFileMessage =
    "El vídeo está dañado y no se puede leer hasta el final.";

/// Why a file could not be opened, to follow its name: "no existe", "es una carpeta", "no hay
/// permiso para leer el archivo".
std::string OpenFailureCause(VideoOpenFailure failure);

/// The command's message for a file that could not be opened as a video: its cause as a sentence
/// ("No hay permiso para leer el archivo."), but kBadFileMessage for a file that is missing, a
/// folder, cut before its first frame or no video.
std::string OpenFailureMessage(VideoOpenFailure failure);

/// The panel's message for the file named shown_name (as ShownText shows it) that could not be
/// opened: kBadFileMessage, and on a line of its own the name and the cause,
/// "El archivo no se encuentra o no es un AVI válido.\n«/ruta/x.avi»: no existe.".
std::string FileNotOpenedMessage(VideoOpenFailure failure, const std::string& shown_name);

/// The message for a source that failed before its end: "El vídeo está cortado: tiene 6 de los
/// 60 fotogramas que declara." for a cut file.
std::string ReadFailureMessage(const ReadFailure& failure);

/// The message for a network stream that could not be opened: "No se puede conectar con
/// «rtsp://127.0.0.1:8554/x»: no responde (se esperó 10 s)." for a server that never answers.
std::string StreamOpenFailureMessage(const std::string& url, const StreamOpenFailure& failure);

/// The message for a network stream that failed before its end: "La transmisión
/// «rtsp://***@cámara/x» se ha cortado: el servidor ha cerrado la conexión." for one whose
/// server closed the connection.
std::string StreamReadFailureMessage(const std::string& url, const ReadFailure& failure);

/// The message for a folder of images, or a list of images, that could not be opened; path is
/// the folder, empty for a list.
std::string ImagesOpenFailureMessage(const std::string& path, ImagesOpenFailure failure);

#endif  // TEXT_VIDEO_MESSAGES_H_
