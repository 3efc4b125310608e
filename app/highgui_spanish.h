// Spanish for the English that OpenCV's highgui puts in its Qt image windows, without patching
// OpenCV: the actions of a window's toolbar and context menu are its children, named when the
// window is made, and renamed here; what highgui names later passes through Qt's tr() and so
// through the application's translators (the zoom in the status bar, the save dialog). GUI
// thread only.
#ifndef APP_HIGHGUI_SPANISH_H_
#define APP_HIGHGUI_SPANISH_H_

#include <QTranslator>

class QFileDialog;
class QWidget;

/// Gives the actions of a highgui window's toolbar and context menu their Spanish texts, which
/// their tooltips and the toolbar's labels show.
void TranslateHighguiWindow(QWidget& window);

/// Proposes a Spanish name in highgui's dialog that saves a window's image, and titles the dialog
/// with it: "Cuadrados_captura_16.12.2026.png" for its "Cuadrados_screenshot_16.12.2026.png".
void TranslateSaveDialog(QFileDialog& dialog);

/// Translates the texts highgui passes through tr(), for as long as it is installed.
class HighguiSpanish : public QTranslator {
 public:
  QString translate(const char* context, const char* source_text, const char* disambiguation,
                    int n) const override;
  bool isEmpty() const override { return false; }
};

#endif  // APP_HIGHGUI_SPANISH_H_
