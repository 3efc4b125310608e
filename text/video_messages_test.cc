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
  EXPECT_EQ(ReadFailureMessage({ReadFailure::Kind::kStreamClosed}),
            "La transmisión se ha cortado: el servidor ha cerrado la conexión.");
  ReadFailure stalled{ReadFailure::Kind::kStreamStalled};
  stalled.waited_seconds = 10;
  EXPECT_EQ(ReadFailureMessage(stalled),
            "La transmisión se ha detenido: no llega nada (se esperó 10 s).");
}

TEST(StreamOpenFailureMessage, NamesEachCauseWithTheAddressAndTheWait) {
  using Kind = StreamOpenFailure::Kind;
  const std::string url = "rtsp://127.0.0.1:8554/x";
  const struct {
    StreamOpenFailure failure;
    const char* text;
  } cases[] = {
      {{Kind::kRefusedAddress},
       "«rtsp://127.0.0.1:8554/x» no es una dirección que se pueda leer: solo se aceptan "
       "rtsp://, http:// y https://, con el nombre del servidor."},
      {{Kind::kConnectionRefused},
       "No se puede conectar con «rtsp://127.0.0.1:8554/x»: el servidor rechaza la conexión."},
      {{Kind::kNoAnswer, 10},
       "No se puede conectar con «rtsp://127.0.0.1:8554/x»: no responde (se esperó 10 s)."},
      {{Kind::kNetwork},
       "No se puede conectar con «rtsp://127.0.0.1:8554/x»: no se encuentra el servidor, falla "
       "la red o no acepta una conexión segura."},
      {{Kind::kNotFound}, "La transmisión «rtsp://127.0.0.1:8554/x» no existe en el servidor."},
      {{Kind::kNotAuthorized},
       "La transmisión «rtsp://127.0.0.1:8554/x» no se puede leer: el servidor pide un usuario y "
       "una contraseña, o rechaza los dados."},
      {{Kind::kServerError},
       "La transmisión «rtsp://127.0.0.1:8554/x» no se puede leer: el servidor responde con un "
       "error."},
      {{Kind::kRefusedRedirect},
       "La transmisión «rtsp://127.0.0.1:8554/x» lleva a una dirección de otro protocolo, que no "
       "se sigue."},
      {{Kind::kPlaylist},
       "La transmisión «rtsp://127.0.0.1:8554/x» es una lista de reproducción o un manifiesto "
       "(HLS, DASH…), que nombra otras direcciones o archivos; no se siguen."},
      {{Kind::kNotVideo},
       "La transmisión «rtsp://127.0.0.1:8554/x» no envía un vídeo que se pueda leer."},
      {{Kind::kNoVideoStream},
       "La transmisión «rtsp://127.0.0.1:8554/x» no tiene vídeo: solo sonido u otros datos."},
      {{Kind::kNoPicture, 3},
       "La transmisión «rtsp://127.0.0.1:8554/x» no envía ningún fotograma (se esperó 3 s)."},
      {{Kind::kClosed},
       "La transmisión «rtsp://127.0.0.1:8554/x» no se puede leer: el servidor ha cerrado la "
       "conexión antes del primer fotograma."},
      {{Kind::kTooLarge},
       "La transmisión «rtsp://127.0.0.1:8554/x» es demasiado grande: sus fotogramas tienen más "
       "píxeles que uno de 7680 × 4320."},
      {{Kind::kNoMemory},
       "La transmisión «rtsp://127.0.0.1:8554/x» no se puede abrir: no hay memoria suficiente."},
  };
  for (const auto& c : cases) EXPECT_EQ(StreamOpenFailureMessage(url, c.failure), c.text);
}

TEST(StreamReadFailureMessage, NamesEachCauseWithTheAddress) {
  const std::string url = "http://127.0.0.1/v.mjpg";
  ReadFailure stalled{ReadFailure::Kind::kStreamStalled};
  stalled.waited_seconds = 10;
  EXPECT_EQ(StreamReadFailureMessage(url, stalled),
            "La transmisión «http://127.0.0.1/v.mjpg» se ha detenido: no llega nada (se esperó "
            "10 s).");
  EXPECT_EQ(StreamReadFailureMessage(url, {ReadFailure::Kind::kStreamClosed}),
            "La transmisión «http://127.0.0.1/v.mjpg» se ha cortado: el servidor ha cerrado la "
            "conexión.");
  EXPECT_EQ(StreamReadFailureMessage(url, {ReadFailure::Kind::kNoMemory}),
            "La transmisión «http://127.0.0.1/v.mjpg» no se puede seguir leyendo: no hay memoria "
            "suficiente.");
  EXPECT_EQ(StreamReadFailureMessage(url, {ReadFailure::Kind::kDamaged}),
            "La transmisión «http://127.0.0.1/v.mjpg» envía datos dañados y no se puede seguir "
            "leyendo.");
}

TEST(StreamMessages, NeverShowTheCredentialsOfAnAddress) {
  const std::string url = "rtsp://admin:s3creto@127.0.0.1:554/live?user=admin&pwd=s3creto";
  const std::string open = StreamOpenFailureMessage(url, {StreamOpenFailure::Kind::kNoAnswer, 10});
  const std::string read = StreamReadFailureMessage(url, {ReadFailure::Kind::kStreamClosed});
  for (const std::string& message : {open, read}) {
    EXPECT_EQ(message.find("s3creto"), std::string::npos) << message;
    EXPECT_NE(message.find("«rtsp://***@127.0.0.1:554/live?user=***&pwd=***»"), std::string::npos)
        << message;
  }
}

TEST(ImagesOpenFailureMessage, NamesTheFolderAndTheReason) {
  const struct {
    std::string path;
    ImagesOpenFailure failure;
    const char* text;
  } cases[] = {
      {"fotos", ImagesOpenFailure::kNoFolder, "La carpeta «fotos» no existe o no es una carpeta."},
      {"fotos", ImagesOpenFailure::kNoPermission, "No hay permiso para leer la carpeta «fotos»."},
      {"fotos", ImagesOpenFailure::kNoFiles, "La carpeta «fotos» no tiene ningún archivo."},
      {"", ImagesOpenFailure::kNoFiles, "No se ha nombrado ninguna imagen."},
      {"fotos", ImagesOpenFailure::kTooManyFiles,
       "La carpeta «fotos» tiene demasiados archivos: más de 1.000.000."},
      {"fotos", ImagesOpenFailure::kNoMemory,
       "No hay memoria suficiente para leer la lista de imágenes."},
  };
  for (const auto& c : cases) EXPECT_EQ(ImagesOpenFailureMessage(c.path, c.failure), c.text);
}

}  // namespace
