#include "app/highgui_spanish.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>
#include <opencv2/highgui.hpp>

#include "app/gui_testing.h"
#include "app/highgui_windows.h"
#include "testing/avi_files.h"

namespace {

// A highgui window shown through the program's windows, destroyed at the end of the test.
class SpanishWindow : public testing::Test {
 protected:
  void SetUp() override {
    windows.ShowImage(kName, SolidFrame(cv::Size(64, 48), cv::Scalar(0, 128, 0)));
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowTitle() == kName) window = top;
    }
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override { cv::destroyWindow(kName); }
  QAction* ActionNamed(const QString& text) const {
    for (QAction* action : window->findChildren<QAction*>()) {
      if (action->text() == text) return action;
    }
    return nullptr;
  }

  static constexpr const char* kName = "Ventana en español";
  HighguiWindows windows;
  QWidget* window = nullptr;
};

TEST_F(SpanishWindow, NamesItsToolbarAndMenuActionsInSpanish) {
  QStringList texts, tips;
  for (const QAction* action : window->findChildren<QAction*>()) {
    if (action->text().isEmpty()) continue;  // the toolbar's own, never shown as text
    texts << action->text();
    tips << action->toolTip();
  }
  const QStringList spanish = {"Desplazar a la izquierda (Ctrl+←)",
                               "Desplazar a la derecha (Ctrl+→)",
                               "Desplazar hacia arriba (Ctrl+↑)",
                               "Desplazar hacia abajo (Ctrl+↓)",
                               "Tamaño original (Ctrl+Z)",
                               "Ampliar x30 con el valor de cada píxel (Ctrl+X)",
                               "Ampliar (Ctrl++)",
                               "Reducir (Ctrl+-)",
                               "Guardar la imagen (Ctrl+S)",
                               "Copiar la imagen (Ctrl+C)",
                               "Mostrar la ventana de propiedades (Ctrl+P)"};
  EXPECT_EQ(texts, spanish);
  EXPECT_EQ(tips, spanish);
  // The toolbar shows the actions without an icon by their text.
  for (const QToolButton* button : window->findChildren<QToolButton*>()) {
    if (button->defaultAction()) {
      EXPECT_TRUE(spanish.contains(button->text())) << button->text().toStdString();
    }
  }
}

TEST_F(SpanishWindow, SaysTheZoomInSpanish) {
  QAction* zoom_in = ActionNamed("Ampliar (Ctrl++)");
  ASSERT_NE(zoom_in, nullptr);
  zoom_in->trigger();
  EXPECT_EQ(window->findChild<QStatusBar*>()->currentMessage(), "Ampliación: 110 %");
}

TEST_F(SpanishWindow, AsksWhereToSaveTheImageInSpanish) {
  QAction* save = ActionNamed("Guardar la imagen (Ctrl+S)");
  ASSERT_NE(save, nullptr);
  QString title, proposed;
  QStringList filters;
  ModalAnswers modals({[&](QWidget* modal) {
    title = modal->windowTitle();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) filters = dialog->nameFilters();
    if (auto* name = modal->findChild<QLineEdit*>("fileNameEdit")) proposed = name->text();
    modal->close();
  }});
  save->trigger();
  EXPECT_EQ(modals.Given(), 1u);
  // The title names the image as the proposed name does, without its ".png".
  EXPECT_EQ(title, "Guardar " + proposed.chopped(4)) << proposed.toStdString();
  EXPECT_EQ(filters, QStringList{"Imágenes (*.png *.jpg *.bmp *.jpeg)"});
  EXPECT_TRUE(proposed.startsWith(QString(kName) + "_captura_")) << proposed.toStdString();
  EXPECT_TRUE(proposed.endsWith(".png")) << proposed.toStdString();
}

TEST(HighguiSpanish, LeavesOtherTextsToTheNextTranslator) {
  const HighguiSpanish spanish;
  EXPECT_EQ(spanish.translate("DefaultViewPort", "Zoom: %1%", nullptr, -1), "Ampliación: %1 %");
  EXPECT_TRUE(spanish.translate("QFileDialog", "Open", nullptr, -1).isNull());
}

}  // namespace
