#include "text/run_failures.h"

#include "analysis/frame_cost.h"
#include "text/name_characters.h"
#include "text/output_messages.h"
#include "text/video_messages.h"

using analysis::kShapeRefused;

namespace {

// A failure of what about path, the other fields left as they are by default.
Failure About(Failure::What what, const std::string& path = "") {
  Failure failure;
  failure.what = what;
  failure.path = path;
  return failure;
}

std::string Counted(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "La carpeta «fotos» no tiene ninguna imagen que se pueda leer: 3 archivos que no son
// imágenes."
std::string NoImagesMessage(const Failure& failure) {
  std::string text =
      failure.path.empty()
          ? std::string("Ninguna de las entradas es una imagen que se pueda leer")
          : "La carpeta " + ShownPath(failure.path) + " no tiene ninguna imagen que se pueda leer";
  std::string why;
  if (failure.other_files > 0) {
    why = Counted(failure.other_files, "archivo que no es una imagen",
                  "archivos que no son imágenes");
  }
  if (failure.damaged_images > 0) {
    why += (why.empty() ? "" : " y ") + Counted(failure.damaged_images,
                                                "imagen dañada o demasiado grande",
                                                "imágenes dañadas o demasiado grandes");
  }
  return text + (why.empty() ? "" : ": " + why) + ".";
}

}  // namespace

Failure Failure::Write(const std::string& path, int error) {
  Failure failure = About(What::kWrite, path);
  failure.error = error;
  return failure;
}

Failure Failure::Analyse(long frame) {
  Failure failure = About(What::kAnalyse);
  failure.frame = frame;
  return failure;
}

Failure Failure::NoMemory(long frame) {
  Failure failure = About(What::kNoMemory);
  failure.frame = frame;
  return failure;
}

Failure Failure::Shape(long frame, int width, int height, const std::string& cause) {
  Failure failure = About(What::kShape);
  failure.frame = frame;
  failure.width = width;
  failure.height = height;
  failure.detail = cause;
  return failure;
}

Failure Failure::RegionOutside(long frame, int width, int height, const std::string& region) {
  Failure failure = Shape(frame, width, height, region);
  failure.what = What::kRegionOutside;
  return failure;
}

Failure Failure::Read(const ReadFailure& read) {
  Failure failure = About(What::kRead);
  failure.read = read;
  return failure;
}

Failure Failure::StreamRead(const std::string& url, const ReadFailure& read) {
  Failure failure = About(What::kRead, url);
  failure.read = read;
  return failure;
}

Failure Failure::StreamOpen(const std::string& url, const StreamOpenFailure& stream) {
  Failure failure = About(What::kStreamOpen, url);
  failure.stream = stream;
  return failure;
}

Failure Failure::ImagesOpen(const std::string& path, ImagesOpenFailure images) {
  Failure failure = About(What::kImagesOpen, path);
  failure.images = images;
  return failure;
}

Failure Failure::NoImages(const std::string& path, long files, long damaged) {
  Failure failure = About(What::kNoImages, path);
  failure.other_files = files;
  failure.damaged_images = damaged;
  return failure;
}

Failure Failure::Open(VideoOpenFailure open) {
  Failure failure = About(What::kOpen);
  failure.open = open;
  return failure;
}

Failure Failure::NamesTaken(const std::string& path) { return About(What::kNamesTaken, path); }

Failure Failure::SameFile(RunFile first, RunFile second) {
  Failure failure = About(What::kSameFile);
  failure.first = first;
  failure.second = second;
  return failure;
}

Failure Failure::Directory(const std::string& path) { return About(What::kDirectory, path); }

Failure Failure::DirectoryUnread(const std::string& path) {
  return About(What::kDirectoryUnread, path);
}

Failure Failure::InputChanged() { return About(What::kInputChanged); }

Failure Failure::PathWithNewline(const std::string& path) {
  return About(What::kPathWithNewline, path);
}

Failure Failure::ListUnread(const std::string& path) { return About(What::kListUnread, path); }

Failure Failure::ListRefused(const std::string& path, const ListRefusal& refusal) {
  Failure failure = About(What::kListRefused, path);
  failure.refusal = refusal;
  return failure;
}

Failure Failure::Module(What what, const std::string& file, const std::string& detail) {
  Failure failure = About(what, file);
  failure.detail = detail;
  return failure;
}

namespace {

// "4095", "1 000 000": the digits in groups of three past four.
std::string Grouped(size_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() <= 4) return digits;
  for (size_t i = digits.size(); i > 3;) digits.insert(i -= 3, " ");
  return digits;
}

// The message for a module that could not be loaded, for reason.
std::string ModuleMessage(const std::string& file, const std::string& reason) {
  return "No se puede cargar el módulo " + ShownPath(file) + " de la instalación (" +
         ShownText(reason) + "); puede que haya que reinstalar el programa.";
}

// How the user named file on the command line.
std::string NameOf(RunFile file) {
  switch (file) {
    case RunFile::kInput:
      return "la entrada";
    case RunFile::kJson:
      return "--json";
    case RunFile::kAnnotatedVideo:
      return "--salida";
    case RunFile::kEdgesVideo:
      return "--bordes";
  }
  return {};
}

}  // namespace

std::string ListRefusalMessage(const ListRefusal& refusal) {
  const std::string line = "su línea " + Grouped(refusal.line) + " ";
  switch (refusal.kind) {
    case ListRefusal::Kind::kTooManyMebibytes:
      return "tiene más de " + Grouped(refusal.bound) +
             " MiB; reparta las entradas en varias listas";
    case ListRefusal::Kind::kTooManyLines:
      return "tiene más de " + Grouped(refusal.bound) +
             " líneas; reparta las entradas en varias listas";
    case ListRefusal::Kind::kLineTooLong:
      return line + "tiene más de " + Grouped(refusal.bound) + " bytes, el máximo de una ruta";
    case ListRefusal::Kind::kNulByte:
      return line + "tiene un byte nulo, que ninguna ruta puede tener";
  }
  return {};
}

std::string FailureMessage(const Failure& failure) {
  switch (failure.what) {
    case Failure::What::kWrite:
      return CannotWriteMessage(failure.path, failure.error);
    case Failure::What::kAnalyse:
      return "No se puede analizar el fotograma " + std::to_string(failure.frame) + ".";
    case Failure::What::kNoMemory:
      return kNoMemoryMessage;
    case Failure::What::kShape:
      return "El fotograma " + std::to_string(failure.frame) + " (" +
             std::to_string(failure.width) + " x " + std::to_string(failure.height) + ") " +
             kShapeRefused + ": " + failure.detail + ".";
    case Failure::What::kRegionOutside:
      return "La región " + failure.detail + " no tiene ningún píxel del fotograma " +
             std::to_string(failure.frame) + " (" + std::to_string(failure.width) + " x " +
             std::to_string(failure.height) + ").";
    case Failure::What::kRead:
      if (!failure.path.empty()) return StreamReadFailureMessage(failure.path, failure.read);
      return ReadFailureMessage(failure.read);
    case Failure::What::kOpen:
      return OpenFailureMessage(failure.open);
    case Failure::What::kStreamOpen:
      return StreamOpenFailureMessage(failure.path, failure.stream);
    case Failure::What::kImagesOpen:
      return ImagesOpenFailureMessage(failure.path, failure.images);
    case Failure::What::kNoImages:
      return NoImagesMessage(failure);
    case Failure::What::kInputChanged:
      return "El archivo cambió mientras se analizaba; se hará de nuevo la próxima vez.";
    case Failure::What::kNamesTaken:
      return "sus salidas se llamarían como las de " + ShownPath(failure.path) +
             "; cambie su nombre.";
    case Failure::What::kSameFile:
      return NameOf(failure.first) + " y " + NameOf(failure.second) + " son el mismo archivo";
    case Failure::What::kDirectory:
      return "No se puede crear el directorio " + ShownPath(failure.path) + ".";
    case Failure::What::kDirectoryUnread:
      return "No se puede leer el directorio " + ShownPath(failure.path) + ".";
    case Failure::What::kPathWithNewline:
      return "La entrada " + ShownPath(failure.path) +
             " tiene un salto de línea y no cabe en una lista de una ruta por línea; "
             "cámbiele el nombre.";
    case Failure::What::kListUnread:
      return "No se puede leer la lista " + ShownPath(failure.path) + ".";
    case Failure::What::kListRefused:
      return "No se puede usar la lista " + ShownPath(failure.path) + ": " +
             ListRefusalMessage(failure.refusal) + ".";
    case Failure::What::kModuleNotPlaced:
      return ModuleMessage(failure.path, "no se sabe dónde está el programa");
    case Failure::What::kModuleNotLoaded:
      return ModuleMessage(failure.path, failure.detail);
    case Failure::What::kModuleWithoutEntry:
      return ModuleMessage(failure.path, "no tiene " + failure.detail);
  }
  return {};
}

std::string UnexpectedFailureMessage(const std::string& what) {
  return "La orden se detuvo por un fallo inesperado (" + what + ").";
}
