#include "text/video_messages.h"

#include "video/stream_address.h"

namespace {

// cause, which starts with an ASCII letter, as a sentence of its own.
std::string Sentence(std::string cause) {
  cause[0] = static_cast<char>(cause[0] - 'a' + 'A');
  return cause + ".";
}

std::string Quoted(const std::string& text) { return "«" + text + "»"; }

std::string Waited(int seconds) { return "(se esperó " + std::to_string(seconds) + " s)"; }

// What is wrong with a stream that answered, after "«URL» ".
std::string WhatItSends(const StreamOpenFailure& failure) {
  using Kind = StreamOpenFailure::Kind;
  switch (failure.kind) {
    case Kind::kNotFound:
      return "no existe en el servidor.";
    case Kind::kNotAuthorized:
      return "no se puede leer: el servidor pide un usuario y una contraseña, o rechaza los "
             "dados.";
    case Kind::kServerError:
      return "no se puede leer: el servidor responde con un error.";
    case Kind::kRefusedRedirect:
      return "lleva a una dirección de otro protocolo, que no se sigue.";
    case Kind::kPlaylist:
      return "es una lista de reproducción o un manifiesto (HLS, DASH…), que nombra otras "
             "direcciones o archivos; no se siguen.";
    case Kind::kNotVideo:
      return "no envía un vídeo que se pueda leer.";
    case Kind::kNoVideoStream:
      return "no tiene vídeo: solo sonido u otros datos.";
    case Kind::kNoPicture:
      return "no envía ningún fotograma " + Waited(failure.waited_seconds) + ".";
    case Kind::kClosed:
      return "no se puede leer: el servidor ha cerrado la conexión antes del primer fotograma.";
    case Kind::kTooLarge:
      return "es demasiado grande: sus fotogramas tienen más píxeles que uno de 7680 × 4320.";
    case Kind::kNoMemory:
      return "no se puede abrir: no hay memoria suficiente.";
    case Kind::kRefusedAddress:
    case Kind::kConnectionRefused:
    case Kind::kNoAnswer:
    case Kind::kNetwork:
      break;
  }
  return "no se puede leer.";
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
    // A stream's, told without its address; StreamReadFailureMessage names it.
    case ReadFailure::Kind::kStreamClosed:
      return "La transmisión se ha cortado: el servidor ha cerrado la conexión.";
    case ReadFailure::Kind::kStreamStalled:
      return "La transmisión se ha detenido: no llega nada " + Waited(failure.waited_seconds) + ".";
  }
  return kDamagedFileMessage;
}

std::string StreamOpenFailureMessage(const std::string& url, const StreamOpenFailure& failure) {
  using Kind = StreamOpenFailure::Kind;
  const std::string shown = Quoted(MaskedAddress(url));
  switch (failure.kind) {
    case Kind::kRefusedAddress:
      return shown +
             " no es una dirección que se pueda leer: solo se aceptan rtsp://, http:// "
             "y https://, con el nombre del servidor.";
    case Kind::kConnectionRefused:
      return "No se puede conectar con " + shown + ": el servidor rechaza la conexión.";
    case Kind::kNoAnswer:
      return "No se puede conectar con " + shown + ": no responde " +
             Waited(failure.waited_seconds) + ".";
    case Kind::kNetwork:
      return "No se puede conectar con " + shown +
             ": no se encuentra el servidor, falla la red o no acepta una conexión segura.";
    case Kind::kNotFound:
    case Kind::kNotAuthorized:
    case Kind::kServerError:
    case Kind::kRefusedRedirect:
    case Kind::kPlaylist:
    case Kind::kNotVideo:
    case Kind::kNoVideoStream:
    case Kind::kNoPicture:
    case Kind::kClosed:
    case Kind::kTooLarge:
    case Kind::kNoMemory:
      break;
  }
  return "La transmisión " + shown + " " + WhatItSends(failure);
}

std::string StreamReadFailureMessage(const std::string& url, const ReadFailure& failure) {
  const std::string shown = "La transmisión " + Quoted(MaskedAddress(url));
  switch (failure.kind) {
    case ReadFailure::Kind::kStreamClosed:
      return shown + " se ha cortado: el servidor ha cerrado la conexión.";
    case ReadFailure::Kind::kStreamStalled:
      return shown + " se ha detenido: no llega nada " + Waited(failure.waited_seconds) + ".";
    case ReadFailure::Kind::kNoMemory:
      return shown + " no se puede seguir leyendo: no hay memoria suficiente.";
    case ReadFailure::Kind::kDamaged:
    case ReadFailure::Kind::kCut:
      break;
  }
  return shown + " envía datos dañados y no se puede seguir leyendo.";
}

std::string ImagesOpenFailureMessage(const std::string& path, ImagesOpenFailure failure) {
  const std::string folder = "La carpeta " + Quoted(path);
  switch (failure) {
    case ImagesOpenFailure::kNoFolder:
      return folder + " no existe o no es una carpeta.";
    case ImagesOpenFailure::kNoPermission:
      return "No hay permiso para leer la carpeta " + Quoted(path) + ".";
    case ImagesOpenFailure::kNoFiles:
      return path.empty() ? std::string("No se ha nombrado ninguna imagen.")
                          : folder + " no tiene ningún archivo.";
    case ImagesOpenFailure::kTooManyFiles:
      return folder + " tiene demasiados archivos: más de 1.000.000.";
    case ImagesOpenFailure::kNoMemory:
      return "No hay memoria suficiente para leer la lista de imágenes.";
  }
  return folder + " no se puede leer.";
}
