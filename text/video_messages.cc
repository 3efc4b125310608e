#include "text/video_messages.h"

namespace {

// cause, which starts with an ASCII letter, as a sentence of its own.
std::string Sentence(std::string cause) {
  cause[0] = static_cast<char>(cause[0] - 'a' + 'A');
  return cause + ".";
}

}  // namespace

std::string OpenFailureCause(VideoOpenFailure failure) {
  switch (failure) {
    case VideoOpenFailure::kNoVideo:
      return "no es un vídeo que se pueda leer";
    case VideoOpenFailure::kNoSuchFile:
      return "no existe";
    case VideoOpenFailure::kFolder:
      return "es una carpeta";
    case VideoOpenFailure::kCut:
      return "el vídeo está cortado antes de su primer fotograma";
    case VideoOpenFailure::kNoPermission:
      return "no hay permiso para leer el archivo";
    case VideoOpenFailure::kNoVideoStream:
      return "el archivo no tiene vídeo: solo sonido, una carátula u otros datos";
    case VideoOpenFailure::kTooLarge:
      return "el vídeo es demasiado grande: sus fotogramas tienen más píxeles que uno de "
             "7680 × 4320";
    case VideoOpenFailure::kNoMemory:
      return "no hay memoria suficiente para abrir el vídeo";
  }
  return "no es un vídeo que se pueda leer";
}

std::string OpenFailureMessage(VideoOpenFailure failure) {
  switch (failure) {
    case VideoOpenFailure::kNoVideo:
    case VideoOpenFailure::kNoSuchFile:
    case VideoOpenFailure::kFolder:
    case VideoOpenFailure::kCut:
      return kBadFileMessage;
    case VideoOpenFailure::kNoPermission:
    case VideoOpenFailure::kNoVideoStream:
    case VideoOpenFailure::kTooLarge:
    case VideoOpenFailure::kNoMemory:
      return Sentence(OpenFailureCause(failure));
  }
  return kBadFileMessage;
}

std::string FileNotOpenedMessage(VideoOpenFailure failure, const std::string& shown_name) {
  return std::string(kBadFileMessage) + "\n«" + shown_name + "»: " + OpenFailureCause(failure) +
         ".";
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
