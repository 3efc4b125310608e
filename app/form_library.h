// A small form library on Qt 5 Widgets, in the shape of the Windows form library the panel was
// first written for: a form with a fixed dialog border and a default button, the few controls
// the panel uses placed by pixel, a file-open dialog, modal messages, and the application's
// services (pending messages, exception display, screen width, Qt's own texts in Spanish).
// Controls and dialogs are owned by their form as Qt children; a form by whoever creates it.
// GUI thread only.
#ifndef APP_FORM_LIBRARY_H_
#define APP_FORM_LIBRARY_H_

#include <QDialog>
#include <QTranslator>
#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

/// A control's place in its form's client area, in pixels.
struct Bounds {
  int left, top, width, height;
};

/// A top-level form with a fixed dialog border: a caption bar with the close box only and a
/// client area of a fixed size, on the button-face colour. Enter in any control that does not
/// use it clicks the default button; Escape does nothing. Closing the main form (the first form
/// created and still alive) ends the application's message loop.
class TForm : public QDialog {
 public:
  /// A hidden form with the caption, client size and font of all its controls.
  TForm(const QString& caption, QSize client_size, const QFont& font);
  ~TForm() override;

  /// Runs when the user closes the form; an exception it throws is shown, not thrown.
  std::function<void()> OnClose;

  /// The outer width: the frame's once the window system has framed the form, else the client's.
  int Width() const;
  /// Moves the outer top edge to top, in screen pixels.
  void SetTop(int top);
  /// Moves the outer left edge to left, in screen pixels.
  void SetLeft(int left);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

/// A label with text at its top left, in the form's font family at font_px pixels (0: the form's).
QLabel* AddLabel(TForm& form, Bounds bounds, const QString& caption, int font_px = 0,
                 bool bold = false);
/// A push button; Enter clicks the form's default button, or the push button that has the focus.
QPushButton* AddButton(TForm& form, Bounds bounds, const QString& caption, bool is_default);
/// A radio button; all radio buttons of a form are one group, with exactly one checked.
QRadioButton* AddRadioButton(TForm& form, Bounds bounds, const QString& caption, bool checked);
/// A drop-down list without free text: the items, rows item_height high, the first selected.
QComboBox* AddDropDownList(TForm& form, Bounds bounds, const QStringList& items, int item_height);
/// A horizontal track bar from minimum to maximum at position, a tick for every value below it.
QSlider* AddTrackBar(TForm& form, Bounds bounds, int minimum, int maximum, int position);
/// A check box, unchecked.
QCheckBox* AddCheckBox(TForm& form, Bounds bounds, const QString& caption);
/// A number field from minimum to maximum at value with decimals digits after a decimal comma,
/// as Spanish writes numbers.
QDoubleSpinBox* AddNumberField(TForm& form, Bounds bounds, double minimum, double maximum,
                               double value, int decimals);
/// A one-line text field, empty, showing placeholder while so.
QLineEdit* AddTextField(TForm& form, Bounds bounds, const QString& placeholder);
/// Shows the track bar's value as "name: value", followed by what note says of the value when
/// it says anything: its tooltip on hovering, and beside the handle while it is dragged. Returns
/// what tells the value again, for when the note would change.
std::function<void()> ShowValueTip(QSlider* bar, const QString& name,
                                   std::function<QString(int)> note = nullptr);
/// Runs handler when button is clicked; an exception it throws is shown, not thrown.
void OnClick(QAbstractButton* button, std::function<void()> handler);

/// What a file dialog chooses.
enum class DialogChoice {
  /// One file to open.
  kFile,
  /// One file to write, asking before one is replaced.
  kFileToSave,
  /// One file, or several selected together, or (its button "Abrir carpeta de imágenes") the
  /// folder selected, else the one shown.
  kFilesOrFolder,
  /// A folder, among folders alone.
  kFolder,
};

/// A file dialog: Qt's own on every platform, no filter, the caption bar's default title,
/// first showing the current directory, later the one it showed last. A name typed
/// is taken in the directory shown and need not exist; the caller finds out. Owned by its form;
/// Qt's dialog lives only while shown, so that nothing of it (the folders it watches, the
/// completions it reads) stays behind once it is closed.
class TOpenDialog : public QObject {
 public:
  /// A dialog that opens a file, or with save, one that names a file to write (asking before
  /// one is replaced), titled title when one is given.
  explicit TOpenDialog(TForm& owner, bool save = false, const QString& title = QString());
  /// A dialog that chooses as choice says, titled title when one is given.
  TOpenDialog(TForm& owner, DialogChoice choice, const QString& title = QString());
  /// Shows the dialog modally; true when the user chose, then named by FileName.
  bool Execute();
  /// The full path of the file (or folder) chosen last, the first of several.
  QString FileName() const { return file_names_.value(0); }
  /// The full paths chosen last.
  QStringList FileNames() const { return file_names_; }
  /// Whether what was chosen last is a folder chosen as one (kFilesOrFolder's button, kFolder).
  bool FolderChosen() const { return folder_chosen_; }

 private:
  void OfferSeveralAndFolders(QFileDialog& dialog);

  TForm& owner_;
  const DialogChoice choice_;
  const QString title_;
  QString directory_;  // the one shown last; empty before the first
  QStringList file_names_;
  bool folder_chosen_ = false;
};

/// Shows text, as plain text, in a modal box with one OK button, titled with the main form's
/// caption and over it; returns when it is closed.
void ShowMessage(const QString& text);
/// Shown in the error box when an action fails unexpectedly.
inline constexpr const char* kUnexpectedErrorMessage =
    "Se ha producido un error inesperado y la acción no se ha completado.";

/// Runs action; when it throws, shows kUnexpectedErrorMessage in a modal error box with one OK
/// button like ShowMessage's, and what the exception says on standard error.
void HandleExceptions(const std::function<void()>& action);
/// Delivers every queued event to its receiver, then returns.
void ProcessMessages();
/// The width of the primary screen, in pixels.
int ScreenWidth();
/// Gives Qt's own dialogs and boxes their Spanish texts ("Abrir", "Cancelar", "Aceptar"), whatever
/// the user's language, for as long as the returned translator lives; null when Qt's
/// translations are not installed, and then they stay in English.
std::unique_ptr<QTranslator> InstallQtSpanish();

#endif  // APP_FORM_LIBRARY_H_
