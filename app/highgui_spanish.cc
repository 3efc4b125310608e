#include "app/highgui_spanish.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QWidget>
#include <cstring>

namespace {

struct Translation {
  const char* english;
  const char* spanish;
};

// highgui's texts as OpenCV 4.6 writes them. Its shortcut for the original size is Ctrl+Z,
// though its own text says Ctrl+P, the properties window's.
const Translation kTranslations[] = {
    {"Panning left (CTRL+arrowLEFT)", "Desplazar a la izquierda (Ctrl+←)"},
    {"Panning right (CTRL+arrowRIGHT)", "Desplazar a la derecha (Ctrl+→)"},
    {"Panning up (CTRL+arrowUP)", "Desplazar hacia arriba (Ctrl+↑)"},
    {"Panning down (CTRL+arrowDOWN)", "Desplazar hacia abajo (Ctrl+↓)"},
    {"Zoom x1 (CTRL+P)", "Tamaño original (Ctrl+Z)"},
    {"Zoom x%1 (see label) (CTRL+X)", "Ampliar x%1 con el valor de cada píxel (Ctrl+X)"},
    {"Zoom in (CTRL++)", "Ampliar (Ctrl++)"},
    {"Zoom out (CTRL+-)", "Reducir (Ctrl+-)"},
    {"Save current image (CTRL+S)", "Guardar la imagen (Ctrl+S)"},
    {"Copy image to clipboard (CTRL+C)", "Copiar la imagen (Ctrl+C)"},
    {"Display properties window (CTRL+P)", "Mostrar la ventana de propiedades (Ctrl+P)"},
    {"Zoom: %1%", "Ampliación: %1 %"},
    {"Save File %1", "Guardar %1"},
    {"Images (*.png *.jpg *.bmp *.jpeg)", "Imágenes (*.png *.jpg *.bmp *.jpeg)"},
};

// The Spanish for english, or nullptr when there is none.
const char* Spanish(const char* english) {
  for (const Translation& translation : kTranslations) {
    if (std::strcmp(translation.english, english) == 0) return translation.spanish;
  }
  return nullptr;
}

}  // namespace

void TranslateHighguiWindow(QWidget& window) {
  for (QAction* action : window.findChildren<QAction*>()) {
    const QByteArray english = action->text().toUtf8();
    if (const char* spanish = Spanish(english.constData())) {
      action->setText(QString::fromUtf8(spanish));
    }
  }
}

void TranslateSaveDialog(QFileDialog& dialog) {
  // highgui writes the name without tr(), so no translator sees it; the title ("Guardar %1")
  // carries it too.
  dialog.setWindowTitle(dialog.windowTitle().replace("_screenshot_", "_captura_"));
  if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit")) {
    name->setText(name->text().replace("_screenshot_", "_captura_"));
  }
}

QString HighguiSpanish::translate(const char*, const char* source_text, const char*, int) const {
  const char* spanish = Spanish(source_text);
  // An empty answer lets the next translator, Qt's own, try.
  return spanish ? QString::fromUtf8(spanish) : QString();
}
