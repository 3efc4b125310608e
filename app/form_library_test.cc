#include "app/form_library.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <opencv2/core.hpp>
#include <stdexcept>

#include "app/gui_testing.h"
#include "testing/avi_files.h"

namespace {

TEST(TForm, EscapeLeavesTheFormOpen) {
  TForm form("Formulario", QSize(200, 100), QFont());
  bool closed = false;
  form.OnClose = [&closed] { closed = true; };
  QPushButton* button = AddButton(form, {10, 10, 80, 30}, "Aceptar", true);
  form.show();
  QTest::keyClick(button, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(closed);
}

TEST(TForm, ClosingTheMainFormRunsOnCloseAndEndsTheMessageLoop) {
  TForm form("Formulario", QSize(200, 100), QFont());
  bool closed = false;
  form.OnClose = [&closed] { closed = true; };
  form.show();
  QTimer::singleShot(0, &form, [&form] {
    form.close();
    // Reached only when closing the form did not end the loop.
    QTimer::singleShot(0, &form, [] { QCoreApplication::exit(1); });
  });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(form.isVisible());
}

TEST(HandleExceptions, ShowsASpanishErrorForWhateverWasThrownAndGoesOn) {
  const cv::Exception opencv_error(cv::Error::StsBadArg, "sin imagen", "Funcion", "archivo.cc", 7);
  struct Case {
    const char* name;
    std::function<void()> action;
  } cases[] = {
      {"std::exception", [] { throw std::runtime_error("algo falló"); }},
      {"cv::Exception", [&] { throw opencv_error; }},
      {"of unknown type", [] { throw 7; }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    ModalAnswers answers({PressOk(texts)});
    HandleExceptions(c.action);
    EXPECT_EQ(texts, std::vector<std::string>{kUnexpectedErrorMessage}) << c.name;
    EXPECT_EQ(answers.Unexpected(), 0) << c.name;
  }
}

TEST(TOpenDialog, ReturnsTheFullPathOfANameTyped) {
  TForm form("Formulario", QSize(200, 100), QFont());
  TOpenDialog dialog(form);
  ModalAnswers answers({ChooseFileNamed("todavía no existe.avi"), CancelFileDialog()});
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), QDir::current().absoluteFilePath("todavía no existe.avi"));
  EXPECT_FALSE(dialog.Execute()) << "cancelled";
  EXPECT_EQ(dialog.FileName(), QDir::current().absoluteFilePath("todavía no existe.avi"));
}

TEST(TOpenDialog, ShowsTheFolderShownLastAndLeavesNothingBehindOnceClosed) {
  TForm form("Formulario", QSize(200, 100), QFont());
  TOpenDialog dialog(form);
  TemporaryDirectory dir;
  QString shown;
  ModalAnswers answers({[&](QWidget* modal) {
                          qobject_cast<QFileDialog*>(modal)->setDirectory(
                              QString::fromStdString(dir.path()));
                          modal->close();
                        },
                        [&](QWidget* modal) {
                          shown = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
                          modal->close();
                        }});
  for (int time = 1; time <= 2; ++time) {
    EXPECT_FALSE(dialog.Execute());
    // Qt's dialog watches every folder it shows, which keeps an idle program busy when files
    // change there.
    EXPECT_TRUE(form.findChildren<QFileDialog*>().isEmpty()) << time;
    EXPECT_TRUE(form.findChildren<QFileSystemWatcher*>().isEmpty()) << time;
  }
  EXPECT_EQ(shown, QDir(QString::fromStdString(dir.path())).absolutePath());
}

TEST(InstallQtSpanish, QtsDialogsAndBoxesSpeakSpanish) {
  const std::unique_ptr<QTranslator> spanish = InstallQtSpanish();
  ASSERT_TRUE(spanish) << "Qt's Spanish translation is installed with the program";
  QStringList buttons;
  const auto keep_button_texts = [&buttons](QWidget* modal) {
    for (const QPushButton* button : modal->findChildren<QPushButton*>()) {
      if (button->isVisible()) buttons << button->text().remove('&');
    }
    modal->close();
  };
  ModalAnswers answers({keep_button_texts, keep_button_texts});
  ShowMessage("Hola");
  TForm form("Formulario", QSize(200, 100), QFont());
  TOpenDialog dialog(form);
  dialog.Execute();
  EXPECT_EQ(answers.Given(), 2u);
  EXPECT_EQ(buttons, QStringList({"Aceptar", "Abrir", "Cancelar"}));
}

TEST(ShowMessage, TitlesTheBoxWithTheMainFormsCaptionAndShowsItOverTheForm) {
  TForm form("Detección de rectángulos", QSize(340, 289), QFont());
  form.move(500, 0);
  form.show();
  QString title;
  QWidget* parent = nullptr;
  QPoint centre;
  ModalAnswers answers({[&](QWidget* modal) {
    title = modal->windowTitle();
    parent = modal->parentWidget();
    centre = modal->frameGeometry().center();
    modal->close();
  }});
  ShowMessage("Hola");
  EXPECT_EQ(title, "Detección de rectángulos");
  EXPECT_EQ(parent, &form);
  EXPECT_TRUE(form.frameGeometry().contains(centre)) << centre.x() << "," << centre.y();
}

TEST(TOpenDialog, CompletesNamesWhileOpenAndCannotShowACompletionOnceClosed) {
  TForm form("Formulario", QSize(200, 100), QFont());
  TOpenDialog dialog(form);
  QPointer<QCompleter> completer;
  const auto type_and_open = [&](QWidget* modal) {
    QLineEdit* name = modal->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    completer = name->completer();
    EXPECT_NE(completer, nullptr) << "completes the name typed";
    QTest::keyClicks(name, "nuevo");
    modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
  };
  ModalAnswers answers({type_and_open, type_and_open});
  for (int time = 1; time <= 2; ++time) {
    ASSERT_TRUE(dialog.Execute());
    // Qt completes a name late, once the folder's files have been read on another thread; a
    // completer gone with its dialog cannot show a stray list over the desktop.
    EXPECT_TRUE(completer.isNull()) << time;
  }
  EXPECT_EQ(answers.Given(), 2u);
}

}  // namespace
