#include "text/run_failures.h"

#include "text/output_messages.h"
#include "text/video_messages.h"

Failure Failure::Write(const std::string& path, int error) {
  Failure failure;
  failure.what = What::kWrite;
  failure.path = path;
  failure.error = error;
  return failure;
}

Failure Failure::Analyse(long frame) {
  Failure failure;
  failure.what = What::kAnalyse;
  failure.frame = frame;
  return failure;
}

Failure Failure::Read(const ReadFailure& read) {
  Failure failure;
  failure.what = What::kRead;
  failure.read = read;
  return failure;
}

Failure Failure::Open(VideoOpenFailure open) {
  Failure failure;
  failure.what = What::kOpen;
  failure.open = open;
  return failure;
}

Failure Failure::NamesTaken(const std::string& path) {
  Failure failure;
  failure.what = What::kNamesTaken;
  failure.path = path;
  return failure;
}

std::string FailureMessage(const Failure& failure) {
  switch (failure.what) {
    case Failure::What::kWrite:
      return CannotWriteMessage(failure.path, failure.error);
    case Failure::What::kAnalyse:
      return "No se puede analizar el fotograma " + std::to_string(failure.frame) + ".";
    case Failure::What::kRead:
      return ReadFailureMessage(failure.read);
    case Failure::What::kOpen:
      return OpenFailureMessage(failure.open);
    case Failure::What::kNamesTaken:
      return "sus salidas se llamarían como las de " + ShownPath(failure.path) +
             "; cambie su nombre.";
  }
  return {};
}

std::string ShownPath(const std::string& path) {
  std::string shown = path;
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return "«" + shown + "»";
}

std::string UnexpectedFailureMessage(const std::string& what) {
  return "La orden se detuvo por un fallo inesperado (" + what + ").";
}
