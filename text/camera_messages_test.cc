#include "text/camera_messages.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cerrno>

#include "text/video_messages.h"

namespace {

FrameSizes Size(uint32_t width, uint32_t height, std::vector<double> rates) {
  FrameSizes sizes;
  sizes.min_width = sizes.max_width = width;
  sizes.min_height = sizes.max_height = height;
  sizes.rates.listed = std::move(rates);
  return sizes;
}

FrameSizes SizeRange(uint32_t step, double shortest, double longest) {
  FrameSizes sizes{16, 1920, step, 16, 1080, step, {}};
  sizes.rates.shortest_interval = shortest;
  sizes.rates.longest_interval = longest;
  return sizes;
}

VideoDevice Webcam() {
  VideoDevice device;
  device.path = "/dev/video0";
  device.name = "HD Webcam";
  device.bus = "usb-0000:00:14.0-1";
  device.captures = true;
  device.formats = {
      {V4L2_PIX_FMT_YUYV, {Size(640, 480, {30, 15}), Size(1280, 720, {10})}},
      {V4L2_PIX_FMT_MJPEG, {Size(1280, 720, {30}), Size(1920, 1080, {30})}},
  };
  return device;
}

TEST(CameraListText, WritesOneBlockADeviceWithItsReadableFormats) {
  VideoDevice ranges;
  ranges.path = "/dev/video2";
  ranges.name = "Rangos";
  ranges.formats = {
      {V4L2_PIX_FMT_YUV420, {SizeRange(8, 1.0 / 60, 1.0 / 5)}},
      {V4L2_PIX_FMT_BGR24, {SizeRange(1, 1.0 / 30, 1.0 / 30)}},
      {V4L2_PIX_FMT_GREY, {Size(320, 240, {}), Size(640, 480, {30000.0 / 1001, 7.5})}},
      {V4L2_PIX_FMT_H264, {Size(1920, 1080, {30})}},
  };
  VideoDevice unreadable;
  unreadable.path = "/dev/video4";
  unreadable.formats = {{V4L2_PIX_FMT_H264, {Size(1920, 1080, {30})}}};
  EXPECT_EQ(CameraListText({Webcam(), ranges, unreadable}),
            "/dev/video0 · HD Webcam (usb-0000:00:14.0-1)\n"
            "  YUYV: 1280x720@10, 640x480@30/15\n"
            "  MJPG: 1920x1080@30, 1280x720@30\n"
            "\n"
            "/dev/video2 · Rangos\n"
            "  YU12: de 16x16 a 1920x1080 en pasos de 8x8 @5-60\n"
            "  BGR3: de 16x16 a 1920x1080 @30\n"
            "  GREY: 640x480@29,97/7,5, 320x240\n"
            "\n"
            "/dev/video4\n"
            "  (ningún formato que el programa pueda leer)\n");
}

TEST(CameraListText, SaysSoWhenThereIsNoCamera) {
  EXPECT_EQ(CameraListText({}), "No hay ninguna cámara.\n");
}

TEST(CameraListText, ShowsNamesWithoutWhatATerminalWouldActOn) {
  VideoDevice device = Webcam();
  device.name = "C\xc3\xa1mara\n\x1b[2J\xe2\x80\xae";
  device.bus = "usb\t1";
  device.formats = {{Fourcc('Y', '1', '0', ' '), {}}, {Fourcc('G', 'R', 'E', 'Y'), {}}};
  EXPECT_EQ(CameraListText({device}),
            "/dev/video0 · Cámara??[2J? (usb?1)\n"
            "  (ningún formato que el programa pueda leer)\n");
}

ChosenMode Chosen(uint32_t fourcc, uint32_t width, uint32_t height, std::optional<double> fps,
                  bool below = false) {
  return {fourcc, width, height, fps, below};
}

TEST(CameraFailureMessage, SaysWhyTheCameraCannotBeUsed) {
  CameraFailure node;
  node.kind = CameraFailure::Kind::kNode;
  node.path = "/dev/video3";
  CameraFailure metadata;
  metadata.kind = CameraFailure::Kind::kNoCapture;
  metadata.path = "/dev/video1";
  metadata.device.metadata = true;
  CameraFailure output = metadata;
  output.device.metadata = false;
  CameraFailure silent;
  silent.kind = CameraFailure::Kind::kNotAnswering;
  silent.path = "/dev/video5";
  CameraFailure size;
  size.kind = CameraFailure::Kind::kSizeNotOffered;
  size.path = "/dev/video0";
  size.mode = {1920, 1200, 30};
  size.device = Webcam();
  CameraFailure unreadable = size;
  unreadable.device.formats = {{V4L2_PIX_FMT_H264, {Size(1920, 1080, {30})}}};
  CameraFailure not_opened;
  not_opened.kind = CameraFailure::Kind::kNotOpened;
  not_opened.path = "/dev/video0";
  CameraFailure not_opened_in_mode = not_opened;
  not_opened_in_mode.chosen = Chosen(V4L2_PIX_FMT_MJPEG, 1280, 720, 30);

  const auto with_node = [node](NodeRefusal refusal, int error = 0) {
    CameraFailure failure = node;
    failure.node = {refusal, error};
    return failure;
  };
  const std::string usable = "No se puede usar «/dev/video3» como cámara: ";
  const struct {
    CameraFailure failure;
    std::string message;
  } cases[] = {
      {CameraFailure{}, kNoCameraMessage},
      {with_node(NodeRefusal::kMissing), usable + "no existe."},
      {with_node(NodeRefusal::kLink),
       usable + "es un enlace simbólico, no un dispositivo de vídeo."},
      {with_node(NodeRefusal::kFolder), usable + "es una carpeta."},
      {with_node(NodeRefusal::kRegularFile),
       usable + "es un archivo normal, no un dispositivo de vídeo."},
      {with_node(NodeRefusal::kNotDevice), usable + "no es un dispositivo de vídeo."},
      {with_node(NodeRefusal::kNotVideoDevice),
       usable + "es un dispositivo de otro tipo, no de vídeo (V4L2)."},
      {with_node(NodeRefusal::kNoPermission), usable + "no hay permiso para abrirlo."},
      {with_node(NodeRefusal::kDisconnected), usable + "el dispositivo no está conectado."},
      {with_node(NodeRefusal::kBusy), usable + "lo está usando otro programa."},
      {with_node(NodeRefusal::kUnopenable, EIO),
       usable + "no se puede abrir (error 5 del sistema)."},
      {metadata,
       "«/dev/video1» no captura vídeo: es el nodo de metadatos de una cámara, cuyo vídeo está en "
       "otro nodo."},
      {output, "«/dev/video1» no captura vídeo: no es una cámara."},
      {silent, "«/dev/video5» no responde como un dispositivo de vídeo (V4L2)."},
      {size,
       "La cámara «/dev/video0» no ofrece 1920x1200; ofrece YUYV: 1280x720@10, 640x480@30/15; "
       "MJPG: 1920x1080@30, 1280x720@30."},
      {unreadable,
       "La cámara «/dev/video0» no ofrece 1920x1200: no tiene ningún formato que el programa "
       "pueda leer."},
      {not_opened, "No se puede abrir la cámara «/dev/video0»."},
      {not_opened_in_mode, "No se puede abrir la cámara «/dev/video0» en 1280x720@30 (MJPG)."},
  };
  for (const auto& c : cases) EXPECT_EQ(CameraFailureMessage(c.failure), c.message);
}

TEST(ChosenRateNote, TellsARateOtherThanTheOneAsked) {
  const uint32_t mjpg = V4L2_PIX_FMT_MJPEG;
  const struct {
    CameraMode asked;
    ChosenMode chosen;
    std::optional<std::string> note;
  } cases[] = {
      {{1280, 720, 30}, Chosen(mjpg, 1280, 720, 30), std::nullopt},
      {{1280, 720, 30}, Chosen(mjpg, 1280, 720, 10000000.0 / 333333), std::nullopt},
      {{1280, 720, std::nullopt}, Chosen(mjpg, 1280, 720, 30), std::nullopt},
      {{320, 240, 30}, Chosen(mjpg, 320, 240, std::nullopt), std::nullopt},
      {{1280, 720, 60},
       Chosen(mjpg, 1280, 720, 30, true),
       "La cámara «/dev/video0» no llega a 60 fotogramas por segundo en 1280x720: se usa "
       "1280x720@30 (MJPG)."},
      {{1280, 720, 25},
       Chosen(mjpg, 1280, 720, 30),
       "La cámara «/dev/video0» no ofrece 1280x720@25: se usa 1280x720@30 (MJPG)."},
      {{1920, 1080, 7},
       Chosen(V4L2_PIX_FMT_YUV420, 1920, 1080, 7.5),
       "La cámara «/dev/video0» no ofrece 1920x1080@7: se usa 1920x1080@7,5 (YU12)."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChosenRateNote("/dev/video0", c.asked, c.chosen), c.note) << c.asked.width;
  }
}

TEST(SetModeNote, TellsAModeTheDriverSetInsteadOfTheOneChosen) {
  const ChosenMode chosen = Chosen(V4L2_PIX_FMT_MJPEG, 1280, 720, 30);
  const struct {
    ChosenMode set;
    std::optional<std::string> note;
  } cases[] = {
      {chosen, std::nullopt},
      {Chosen(V4L2_PIX_FMT_MJPEG, 1280, 720, 10000000.0 / 333333), std::nullopt},
      {Chosen(V4L2_PIX_FMT_MJPEG, 1280, 720, std::nullopt), std::nullopt},
      {Chosen(V4L2_PIX_FMT_YUYV, 640, 480, 30),
       "La cámara «/dev/video0» se ha abierto en 640x480@30 (YUYV), no en 1280x720@30 (MJPG)."},
      {Chosen(V4L2_PIX_FMT_MJPEG, 1280, 720, 15),
       "La cámara «/dev/video0» se ha abierto en 1280x720@15 (MJPG), no en 1280x720@30 (MJPG)."},
      {Chosen(V4L2_PIX_FMT_YUYV, 1280, 720, 30),
       "La cámara «/dev/video0» se ha abierto en 1280x720@30 (YUYV), no en 1280x720@30 (MJPG)."},
  };
  for (const auto& c : cases) EXPECT_EQ(SetModeNote("/dev/video0", chosen, c.set), c.note);
}

}  // namespace
