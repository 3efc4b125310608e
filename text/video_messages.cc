#include "text/video_messages.h"

std::string OpenFailureMessage(VideoOpenFailure failure) {
  switch (failure) {
    case VideoOpenFailure::kNoVideo:
      return kBadFileMessage;
    case VideoOpenFailure::kNoPermission:
      return "No hay permiso para leer el archivo.";
    case VideoOpenFailure::kNoVideoStream:
      return "El archivo no tiene vídeo: solo sonido, una carátula u otros datos.";
    case VideoOpenFailure::kTooLarge:
      return "El vídeo es demasiado grande: sus fotogramas tienen más píxeles que uno de "
             "7680 × 4320.";
    case VideoOpenFailure::kNoMemory:
      return "No hay memoria suficiente para abrir el vídeo.";
  }
  return kBadFileMessage;
}

std::string ReadFailureMessage(const ReadFailure& failure) {
  switch (failure.kind) {
    case ReadFailure::Kind::kDamaged:
      return kDamagedFileMessage;
    case ReadFailure::Kind::kCut:
      return "El vídeo está cortado: tiene " + std::to_string(failure.frames_held) + " de los " +
             std::to_string(failure.frames_declared) + " fotogramas que declara.";
    case ReadFailure::Kind::kNoMemory:
      return "No hay memoria suficiente para seguir leyendo el vídeo.";
  }
  return kDamagedFileMessage;
}
