#include "text/output_messages.h"

#include <cerrno>

#include "text/name_characters.h"

namespace {

// The causes a user can act on; others are told without one.
const char* CauseOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "no hay permiso para escribirlo";
    case ENOSPC:
      return "no queda espacio en el disco";
    case EDQUOT:
      return "se ha llegado a la cuota de disco";
    case EFBIG:
      return "pasaría del tamaño máximo de archivo permitido";
    case EROFS:
      return "el sistema de archivos es de solo lectura";
    case ENOENT:
    case ENOTDIR:
      return "la carpeta no existe";
    case EISDIR:
      return "es una carpeta";
    case ENOMEM:
      return "no hay memoria suficiente";
    case EBADF:
      return "estaba cerrada cuando empezó la orden";
    case EIO:
      return "error de entrada/salida del disco";
    default:
      return nullptr;
  }
}

}  // namespace

std::string CannotWriteMessage(const std::string& path, int error) {
  const std::string where = path == "-" ? "en la salida estándar" : "el archivo " + ShownPath(path);
  const char* cause = error == EPIPE ? nullptr : CauseOf(error);
  return "No se puede escribir " + where + (cause ? std::string(": ") + cause : "") + ".";
}
