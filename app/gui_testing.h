// What the panel's tests use to drive real widgets headless: modal windows answered as they
// open, from inside their own event loops. GUI thread only.
#ifndef APP_GUI_TESTING_H_
#define APP_GUI_TESTING_H_

#include <QString>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

/// Lets test failures print Qt strings as text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

/// Answers the modal windows that open while it lives, one answer each, in order. A modal
/// window beyond the answers is closed and counted, so that a test fails instead of hanging.
class ModalAnswers {
 public:
  /// Acts on the active modal window and closes it.
  using Answer = std::function<void(QWidget* modal)>;

  explicit ModalAnswers(std::vector<Answer> answers);
  /// How many of the answers have been given.
  size_t Given() const { return given_; }
  /// How many modal windows opened beyond the answers.
  int Unexpected() const { return unexpected_; }

 private:
  void AnswerActiveModal();

  std::vector<Answer> answers_;
  size_t given_ = 0;
  int unexpected_ = 0;
  QTimer timer_;
};

/// Answers a message box: keeps its text, which must be plain text, and clicks its only button,
/// which must be OK.
ModalAnswers::Answer PressOk(std::vector<std::string>& texts);
/// Cancels a file dialog.
ModalAnswers::Answer CancelFileDialog();
/// Enters name in a file dialog and clicks its Open button (Save in a dialog that saves).
ModalAnswers::Answer ChooseFileNamed(const std::string& name);

#endif  // APP_GUI_TESTING_H_
