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
  };
  for (const auto& c : cases) EXPECT_EQ(OpenFailureMessage(c.failure), c.text);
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
