// rectangulos: the control panel program. The one QApplication comes first: OpenCV's image
// windows are drawn with Qt and reuse it, and their key polling also delivers the panel's
// events. Command-line arguments are only Qt's own.
#include <QApplication>
#include <opencv2/core/utils/logger.hpp>

#include "app/Unit1.h"
#include "app/form_library.h"
#include "video/standard_descriptors.h"

int main(int argc, char* argv[]) {
  OpenClosedStandardDescriptors();
  QApplication application(argc, argv);
  // The panel is Spanish, so Qt's own buttons are too, whatever the user's language.
  const std::unique_ptr<QTranslator> spanish = InstallQtSpanish();
  HandleExceptions([] {
    // The panel reports what the user must know; OpenCV's console warnings would only repeat it.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    TForm1 form;
    Form1 = &form;
    form.show();
    QApplication::exec();
  });
  return 0;
}
