#include "text/run_failures.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(FailureMessage, TellsEachFailureWithWhatItNames) {
  ReadFailure cut;
  cut.kind = ReadFailure::Kind::kCut;
  cut.frames_held = 6;
  cut.frames_declared = 60;
  ReadFailure stalled;
  stalled.kind = ReadFailure::Kind::kStreamStalled;
  stalled.waited_seconds = 10;
  StreamOpenFailure unanswered;
  unanswered.kind = StreamOpenFailure::Kind::kNoAnswer;
  unanswered.waited_seconds = 10;
  const struct {
    Failure failure;
    const char* message;
  } cases[] = {
      {Failure::Write("a.json", ENOSPC),
       "No se puede escribir el archivo «a.json»: no queda espacio en el disco."},
      {Failure::Write("-", EPIPE), "No se puede escribir en la salida estándar."},
      {Failure::Analyse(7), "No se puede analizar el fotograma 7."},
      {Failure::NoMemory(7), "No hay memoria suficiente para seguir."},
      {Failure::Shape(3, 2000000, 1, "necesitaría 4433 MB de memoria, y el máximo es 1000 MB"),
       "El fotograma 3 (2000000 x 1) tiene una forma que este modo no puede analizar: necesitaría "
       "4433 MB de memoria, y el máximo es 1000 MB."},
      {Failure::Read(cut), "El vídeo está cortado: tiene 6 de los 60 fotogramas que declara."},
      {Failure::Open(VideoOpenFailure::kNoPermission), "No hay permiso para leer el archivo."},
      {Failure::StreamRead("rtsp://yo:clave@cámara/x", stalled),
       "La transmisión «rtsp://***@cámara/x» se ha detenido: no llega nada (se esperó 10 s)."},
      {Failure::StreamOpen("http://c:8080/v?pwd=1", unanswered),
       "No se puede conectar con «http://c:8080/v?pwd=***»: no responde (se esperó 10 s)."},
      {Failure::ImagesOpen("fotos", ImagesOpenFailure::kNoPermission),
       "No hay permiso para leer la carpeta «fotos»."},
      {Failure::NoImages("fo\ttos", 3, 0),
       "La carpeta «fo?tos» no tiene ninguna imagen que se pueda leer: 3 archivos que no son "
       "imágenes."},
      {Failure::NoImages("", 1, 2),
       "Ninguna de las entradas es una imagen que se pueda leer: 1 archivo que no es una imagen y "
       "2 imágenes dañadas o demasiado grandes."},
      {Failure::NoImages("f", 0, 1),
       "La carpeta «f» no tiene ninguna imagen que se pueda leer: 1 imagen dañada o demasiado "
       "grande."},
      {Failure::InputChanged(),
       "El archivo cambió mientras se analizaba; se hará de nuevo la próxima vez."},
      {Failure::Write("sal\u202Eida/a\x9b.json", EACCES),
       "No se puede escribir el archivo «sal?ida/a?.json»: no hay permiso para escribirlo."},
      {Failure::NamesTaken("a\nb.avi"),
       "sus salidas se llamarían como las de «a?b.avi»; cambie su nombre."},
      {Failure::SameFile(RunFile::kInput, RunFile::kEdgesVideo),
       "la entrada y --bordes son el mismo archivo"},
      {Failure::SameFile(RunFile::kJson, RunFile::kAnnotatedVideo),
       "--json y --salida son el mismo archivo"},
      {Failure::Directory("sal\tida"), "No se puede crear el directorio «sal?ida»."},
      {Failure::ListUnread("-"), "No se puede leer la lista «-»."},
      {Failure::DirectoryUnread("sal\tida"), "No se puede leer el directorio «sal?ida»."},
      {Failure::PathWithNewline("a\nb.avi"),
       "La entrada «a?b.avi» tiene un salto de línea y no cabe en una lista de una ruta por "
       "línea; cámbiele el nombre."},
      {Failure::ListRefused("l.txt", {ListRefusal::Kind::kNulByte, 0, 3}),
       "No se puede usar la lista «l.txt»: su línea 3 tiene un byte nulo, que ninguna ruta puede "
       "tener."},
      {Failure::Module(Failure::What::kModuleNotPlaced, "m.so", ""),
       "No se puede cargar el módulo «m.so» de la instalación (no se sabe dónde está el "
       "programa); puede que haya que reinstalar el programa."},
      {Failure::Module(Failure::What::kModuleNotLoaded, "m.so", "m.so: cannot open"),
       "No se puede cargar el módulo «m.so» de la instalación (m.so: cannot open); puede que "
       "haya que reinstalar el programa."},
      {Failure::Module(Failure::What::kModuleNotLoaded, "\x1b]m.so", "\x1b]m.so: cannot open"),
       "No se puede cargar el módulo «?]m.so» de la instalación (?]m.so: cannot open); puede "
       "que haya que reinstalar el programa."},
      {Failure::Module(Failure::What::kModuleWithoutEntry, "m.so", "entrada"),
       "No se puede cargar el módulo «m.so» de la instalación (no tiene entrada); puede que haya "
       "que reinstalar el programa."},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureMessage(c.failure), c.message);
}

TEST(ListRefusalMessage, TellsTheBoundPassedWithItsDigitsGrouped) {
  const struct {
    ListRefusal refusal;
    const char* message;
  } cases[] = {
      {{ListRefusal::Kind::kTooManyMebibytes, 128, 0},
       "tiene más de 128 MiB; reparta las entradas en varias listas"},
      {{ListRefusal::Kind::kTooManyLines, 1000000, 0},
       "tiene más de 1 000 000 líneas; reparta las entradas en varias listas"},
      {{ListRefusal::Kind::kLineTooLong, 4095, 12345},
       "su línea 12 345 tiene más de 4095 bytes, el máximo de una ruta"},
      {{ListRefusal::Kind::kNulByte, 0, 1},
       "su línea 1 tiene un byte nulo, que ninguna ruta puede tener"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListRefusalMessage(c.refusal), c.message);
}

TEST(UnexpectedFailureMessage, SaysWhatTheFailureSaid) {
  EXPECT_EQ(UnexpectedFailureMessage("vector::_M_range_check"),
            "La orden se detuvo por un fallo inesperado (vector::_M_range_check).");
}

}  // namespace
