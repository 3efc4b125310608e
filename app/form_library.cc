#include "app/form_library.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <cstdio>
#include <exception>

namespace {

// The form whose closing ends the program, like a Windows application's main form.
TForm* main_form = nullptr;

// Where a dialog keeps the folder its button took.
constexpr const char* kFolderProperty = "carpeta_elegida";

// A box titled with the main form's caption and centred over it: the program's own, wherever
// the focus was.
void ShowModalBox(QMessageBox::Icon icon, const QString& text) {
  const QString title =
      main_form ? main_form->windowTitle() : QGuiApplication::applicationDisplayName();
  QMessageBox box(icon, title, text, QMessageBox::Ok,
                  main_form ? main_form : QApplication::activeWindow());
  // The texts name files: one named "<b>x</b>.avi" is shown as named, never drawn as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

template <class Control>
Control* Place(Control* control, Bounds bounds) {
  control->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
  return control;
}

// The screen point under the left of the track bar's handle at value.
QPoint BelowHandle(const QSlider& bar, int value) {
  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.orientation = bar.orientation();
  option.minimum = bar.minimum();
  option.maximum = bar.maximum();
  option.sliderPosition = value;
  const QRect handle =
      bar.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &bar);
  return bar.mapToGlobal(handle.bottomLeft());
}

}  // namespace

TForm::TForm(const QString& caption, QSize client_size, const QFont& font)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  if (!main_form) main_form = this;
  setWindowTitle(caption);
  setFixedSize(client_size);
  setFont(font);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  setPalette(colours);
}

TForm::~TForm() {
  if (main_form == this) main_form = nullptr;
}

int TForm::Width() const { return frameGeometry().width(); }

void TForm::SetTop(int top) { move(x(), top); }

void TForm::SetLeft(int left) { move(left, y()); }

void TForm::closeEvent(QCloseEvent* event) {
  if (OnClose) HandleExceptions(OnClose);
  event->accept();
  // Quitting from inside a handler (a capture run processing messages) ends the message loop
  // only once that handler has returned.
  if (main_form == this) QCoreApplication::quit();
}

void TForm::keyPressEvent(QKeyEvent* event) {
  // A dialog would hide on Escape without closing, leaving the program running unseen.
  if (event->matches(QKeySequence::Cancel)) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

QLabel* AddLabel(TForm& form, Bounds bounds, const QString& caption, int font_px, bool bold) {
  auto* label = Place(new QLabel(caption, &form), bounds);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (font_px > 0) {
    QFont font = form.font();
    font.setPixelSize(font_px);
    font.setBold(bold);
    label->setFont(font);
  }
  return label;
}

QPushButton* AddButton(TForm& form, Bounds bounds, const QString& caption, bool is_default) {
  auto* button = Place(new QPushButton(caption, &form), bounds);
  button->setDefault(is_default);
  return button;
}

QRadioButton* AddRadioButton(TForm& form, Bounds bounds, const QString& caption, bool checked) {
  // Radio buttons with the same parent are exclusive by default: the form is the group.
  auto* button = Place(new QRadioButton(caption, &form), bounds);
  button->setChecked(checked);
  return button;
}

QComboBox* AddDropDownList(TForm& form, Bounds bounds, const QStringList& items, int item_height) {
  auto* list = Place(new QComboBox(&form), bounds);
  // The plain delegate honours each row's size hint, which the styled menu rows would not.
  list->setItemDelegate(new QStyledItemDelegate(list));
  for (const QString& item : items) {
    list->addItem(item);
    list->setItemData(list->count() - 1, QSize(0, item_height), Qt::SizeHintRole);
  }
  return list;
}

QSlider* AddTrackBar(TForm& form, Bounds bounds, int minimum, int maximum, int position) {
  auto* bar = Place(new QSlider(Qt::Horizontal, &form), bounds);
  bar->setRange(minimum, maximum);
  bar->setValue(position);
  bar->setTickPosition(QSlider::TicksBelow);
  bar->setTickInterval(1);
  return bar;
}

QCheckBox* AddCheckBox(TForm& form, Bounds bounds, const QString& caption) {
  return Place(new QCheckBox(caption, &form), bounds);
}

QDoubleSpinBox* AddNumberField(TForm& form, Bounds bounds, double minimum, double maximum,
                               double value, int decimals) {
  auto* field = Place(new QDoubleSpinBox(&form), bounds);
  field->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
  field->setDecimals(decimals);
  field->setRange(minimum, maximum);
  field->setValue(value);
  return field;
}

QLineEdit* AddTextField(TForm& form, Bounds bounds, const QString& placeholder) {
  auto* field = Place(new QLineEdit(&form), bounds);
  field->setPlaceholderText(placeholder);
  return field;
}

std::function<void()> ShowValueTip(QSlider* bar, const QString& name,
                                   std::function<QString(int)> note) {
  const auto tell = [bar, name, note = std::move(note)](int value) {
    QString tip = QString("%1: %2").arg(name).arg(value);
    if (const QString noted = note ? note(value) : QString(); !noted.isEmpty()) tip += noted;
    bar->setToolTip(tip);
    // While dragging, the tip follows the handle; otherwise it shows on hovering.
    if (bar->isSliderDown()) QToolTip::showText(BelowHandle(*bar, value), tip, bar);
  };
  QObject::connect(bar, &QSlider::valueChanged, bar, tell);
  QObject::connect(bar, &QSlider::sliderPressed, bar, [bar, tell] { tell(bar->value()); });
  tell(bar->value());
  return [bar, tell] { tell(bar->value()); };
}

void OnClick(QAbstractButton* button, std::function<void()> handler) {
  QObject::connect(button, &QAbstractButton::clicked, button,
                   [handler = std::move(handler)] { HandleExceptions(handler); });
}

TOpenDialog::TOpenDialog(TForm& owner, bool save, const QString& title)
    : TOpenDialog(owner, save ? DialogChoice::kFileToSave : DialogChoice::kFile, title) {}

TOpenDialog::TOpenDialog(TForm& owner, DialogChoice choice, const QString& title)
    : QObject(&owner), owner_(owner), choice_(choice), title_(title) {}

bool TOpenDialog::Execute() {
  QFileDialog dialog(&owner_);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const bool folders = choice_ == DialogChoice::kFolder;
  dialog.setFileMode(folders ? QFileDialog::Directory : QFileDialog::AnyFile);
  if (folders) dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setAcceptMode(choice_ == DialogChoice::kFileToSave ? QFileDialog::AcceptSave
                                                            : QFileDialog::AcceptOpen);
  if (!title_.isEmpty()) dialog.setWindowTitle(title_);
  if (!directory_.isEmpty()) dialog.setDirectory(directory_);
  folder_chosen_ = false;
  if (choice_ == DialogChoice::kFilesOrFolder) OfferSeveralAndFolders(dialog);
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  directory_ = dialog.directory().absolutePath();
  if (chosen) {
    folder_chosen_ = folders || dialog.property(kFolderProperty).isValid();
    file_names_ = dialog.property(kFolderProperty).isValid()
                      ? QStringList{dialog.property(kFolderProperty).toString()}
                      : dialog.selectedFiles();
  }
  return chosen;
}

// Several files selected together in its lists, and a button that takes a folder: the one
// selected, else the one shown.
void TOpenDialog::OfferSeveralAndFolders(QFileDialog& dialog) {
  for (const char* name : {"listView", "treeView"}) {
    if (auto* view = dialog.findChild<QAbstractItemView*>(name)) {
      view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
  }
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  if (!buttons) return;
  QPushButton* folder = buttons->addButton(QString::fromUtf8("Abrir &carpeta de imágenes"),
                                           QDialogButtonBox::ActionRole);
  folder->setToolTip(QString::fromUtf8(
      "Reproduce las imágenes de la carpeta seleccionada o, sin ninguna, de la que se muestra"));
  QObject::connect(folder, &QPushButton::clicked, &dialog, [&dialog] {
    const QStringList selected = dialog.selectedFiles();
    const bool one_folder = selected.size() == 1 && QFileInfo(selected[0]).isDir();
    dialog.setProperty(kFolderProperty,
                       one_folder ? selected[0] : dialog.directory().absolutePath());
    // Accepted as it is, past the file dialog's own accept, which would go into the folder.
    dialog.QDialog::accept();
  });
}

void ShowMessage(const QString& text) { ShowModalBox(QMessageBox::NoIcon, text); }

void HandleExceptions(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    // The libraries' own texts are English and technical: the box says what happened in the
    // user's terms, and the details stay on standard error for a report.
    std::fprintf(stderr, "rectangulos: %s\n", error.what());
    ShowModalBox(QMessageBox::Critical, QString::fromUtf8(kUnexpectedErrorMessage));
  } catch (...) {
    ShowModalBox(QMessageBox::Critical, QString::fromUtf8(kUnexpectedErrorMessage));
  }
}

void ProcessMessages() { QApplication::processEvents(); }

int ScreenWidth() { return QGuiApplication::primaryScreen()->geometry().width(); }

std::unique_ptr<QTranslator> InstallQtSpanish() {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load("qtbase_es", QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
    return nullptr;
  }
  QCoreApplication::installTranslator(translator.get());
  return translator;
}
