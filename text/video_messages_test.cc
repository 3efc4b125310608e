#include "text/video_messages.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenFailureMessage, NamesEachReasonInItsOwnWords) {
  const struct {
    VideoOpenFailure failure;
    const char* text;
  } cases[] = {
      {VideoOpenFailure::kNoVideo, "El archivo no se encuentra o no es un AVI válido."},
      {VideoOpenFailure::kNoPermission, "No hay permiso para leer el archivo."},
      {VideoOpenFailure::kNoVideoStream,
       "El archivo no tiene vídeo: solo sonido, una carátula u otros datos."},
      {VideoOpenFailure::kTooLarge,
       "El vídeo es demasiado grande: sus fotogramas tienen más píxeles que uno de 7680 × 4320."},
      {VideoOpenFailure::kNoMemory, "No hay memoria suficiente para abrir el vídeo."},
      // The command tells these as it always has.
      {VideoOpenFailure::kNoSuchFile, "El archivo no se encuentra o no es un AVI válido."},
      {VideoOpenFailure::kFolder, "El archivo no se encuentra o no es un AVI válido."},
      {VideoOpenFailure::kCut, "El archivo no se encuentra o no es un AVI válido."},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenFailureMessage(c.failure), c.text);
}

TEST(FileNotOpenedMessage, KeepsTheBadFileTextAndNamesTheFileAndTheCauseOnALineOfTheirOwn) {
  const std::string first = "El archivo no se encuentra o no es un AVI válido.\n«/ruta/x.avi»: ";
  const struct {
    VideoOpenFailure failure;
    const char* cause;
  } cases[] = {
      {VideoOpenFailure::kNoSuchFile, "no existe."},
      {VideoOpenFailure::kNoPermission, "no hay permiso para leer el archivo."},
      {VideoOpenFailure::kFolder, "es una carpeta."},
      {VideoOpenFailure::kNoVideo, "no es un vídeo que se pueda leer."},
      {VideoOpenFailure::kNoVideoStream,
       "el archivo no tiene vídeo: solo sonido, una carátula u otros datos."},
      {VideoOpenFailure::kCut, "el vídeo está cortado antes de su primer fotograma."},
      {VideoOpenFailure::kTooLarge,
       "el vídeo es demasiado grande: sus fotogramas tienen más píxeles que uno de 7680 × 4320."},
      {VideoOpenFailure::kNoMemory, "no hay memoria suficiente para abrir el vídeo."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileNotOpenedMessage(c.failure, "/ruta/x.avi"), first + c.cause);
  }
}

TEST(ReadFailureMessage, TellsACutFileWithItsCounts) {
  EXPECT_EQ(ReadFailureMessage({ReadFailure::Kind::kCut, 6, 60}),
            "El vídeo está cortado: tiene 6 de los 60 fotogramas que declara.");
  EXPECT_EQ(ReadFailureMessage({ReadFailure::Kind::kCut, 1, 2}),
            "El vídeo está cortado: tiene 1 de los 2 fotogramas que declara.");
  EXPECT_EQ(ReadFailureMessage({}), kDamagedFileMessage);
  EXPECT_EQ(ReadFailureMessage({ReadFailure::Kind::kNoMemory}),
            "No hay memoria suficiente para seguir leyendo el vídeo.");
}

}  // namespace
