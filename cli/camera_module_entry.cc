// The entry of the camera module (cli/camera_module.h), the one symbol it exports.
#include "video/camera_source.h"

extern "C" FrameSource* rectangulos_open_camera() {
  // An exception cannot cross into the caller through a C entry; a camera that throws is one
  // that cannot be opened.
  try {
    return OpenCamera().release();
  } catch (...) {
    return nullptr;
  }
}
