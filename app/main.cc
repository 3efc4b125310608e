// rectangulos: the control panel program. The one QApplication comes first: OpenCV's image
// windows are drawn with Qt and reuse it, and their key polling also delivers the panel's
// events. Besides Qt's own arguments, one names a video file to play at once, as a file
// manager's "Abrir con" does through the menu entry.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <opencv2/core/utils/logger.hpp>

#include "app/Unit1.h"
#include "app/form_library.h"
#include "process/frame_memory.h"
#include "process/standard_descriptors.h"

int main(int argc, char* argv[]) {
  OpenClosedStandardDescriptors();
  KeepFreedMemoryBetweenFrames();
  QApplication application(argc, argv);
  // Every window without an icon of its own, OpenCV's image windows included.
  QApplication::setWindowIcon(QIcon(":/rectangulos-64.png"));
  // The panel is Spanish, so Qt's own buttons are too, whatever the user's language.
  const std::unique_ptr<QTranslator> spanish = InstallQtSpanish();
  HandleExceptions([argc, argv] {
    // The panel reports what the user must know; OpenCV's console warnings would only repeat it.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    TForm1 form;
    Form1 = &form;
    form.show();
    // QApplication has taken Qt's own arguments out of argv.
    QStringList videos;
    for (int i = 1; i < argc; ++i) videos << QFile::decodeName(argv[i]);
    form.OpenVideos(videos);
    QApplication::exec();
  });
  return 0;
}
