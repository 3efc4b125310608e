#include "app/gui_testing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

ModalAnswers::ModalAnswers(std::vector<Answer> answers) : answers_(std::move(answers)) {
  // A zero interval fires on every pass of whichever event loop is running, the modal's too.
  QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerActiveModal(); });
  timer_.start(0);
}

void ModalAnswers::AnswerActiveModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible()) return;
  if (given_ < answers_.size()) {
    answers_[given_++](modal);
  } else {
    ++unexpected_;
    modal->close();
  }
}

ModalAnswers::Answer PressOk(std::vector<std::string>& texts) {
  return [&texts](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) {
      ADD_FAILURE() << "expected a message box, got " << modal->metaObject()->className();
      modal->close();
      return;
    }
    texts.push_back(box->text().toStdString());
    // Shown as written: a name in it that looks like markup is not drawn as markup.
    EXPECT_EQ(box->textFormat(), Qt::PlainText) << box->text().toStdString();
    EXPECT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    box->button(QMessageBox::Ok)->click();
  };
}

namespace {

QFileDialog* AsFileDialog(QWidget* modal) {
  auto* dialog = qobject_cast<QFileDialog*>(modal);
  if (!dialog) {
    ADD_FAILURE() << "expected a file dialog, got " << modal->metaObject()->className();
    modal->close();
  }
  return dialog;
}

}  // namespace

ModalAnswers::Answer CancelFileDialog() {
  return [](QWidget* modal) {
    if (QFileDialog* dialog = AsFileDialog(modal)) dialog->reject();
  };
}

ModalAnswers::Answer ChooseFileNamed(const std::string& name) {
  return [name](QWidget* modal) {
    if (QFileDialog* dialog = AsFileDialog(modal)) {
      dialog->selectFile(QString::fromStdString(name));
      // Open in a dialog that opens, Save in one that saves.
      QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>();
      QPushButton* accept = buttons->button(QDialogButtonBox::Open);
      (accept ? accept : buttons->button(QDialogButtonBox::Save))->click();
    }
  };
}
