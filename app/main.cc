// rectangulos: the control panel program. Its command line is read first, so that the help, the
// version and a wrong command line need no display (app/command_line.h); then the one
// QApplication, once there is a display to open: OpenCV's image windows are drawn with Qt and
// reuse it, and their key polling also delivers the panel's events. A video file named on the
// command line plays at once, as a file manager's "Abrir con" does through the menu entry.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <opencv2/core/utils/logger.hpp>

#include "app/Unit1.h"
#include "app/command_line.h"
#include "app/form_library.h"
#include "app/platform_start.h"
#include "process/frame_memory.h"
#include "process/standard_descriptors.h"

int main(int argc, char* argv[]) {
  OpenClosedStandardDescriptors();
  int status = 0;
  const std::optional<PanelCommandLine> line = CommandLineForPanel({argv + 1, argv + argc}, status);
  if (!line) return status;
  const DisplayChoice display = ChosenDisplay(*line);
  if (const std::optional<std::string> none = NoDisplayMessage(display)) {
    ReportPanelFailure(*none);
    return 1;
  }
  KeepFreedMemoryBetweenFrames();
  QtArguments qt_arguments(argv[0], line->qt_options);
  const std::unique_ptr<QApplication> application =
      StartApplication(qt_arguments, DisplayFailedMessage(display));
  // Every window without an icon of its own, OpenCV's image windows included.
  QApplication::setWindowIcon(QIcon(":/rectangulos-64.png"));
  // The panel is Spanish, so Qt's own buttons are too, whatever the user's language.
  const std::unique_ptr<QTranslator> spanish = InstallQtSpanish();
  HandleExceptions([&line] {
    // The panel reports what the user must know; OpenCV's console warnings would only repeat it.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    TForm1 form;
    Form1 = &form;
    form.show();
    QStringList videos;
    for (const std::string& video : line->videos) videos << QFile::decodeName(video.c_str());
    form.OpenVideos(videos);
    QApplication::exec();
  });
  return 0;
}
