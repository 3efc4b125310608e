#include "app/Unit1.h"

#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QUrl>
#include <QWindow>
#include <utility>

#include "analysis/modes.h"
#include "text/name_characters.h"

using analysis::kModes;
using analysis::ModeAtListIndex;
using analysis::ModeRecord;
using analysis::RecordOf;
using rectangulos::AnalysisMode;
using rectangulos::AnalysisSettings;
using rectangulos::kDefaultThreshold;
using rectangulos::kMaxThreshold;
using rectangulos::kMinThreshold;

TForm1* Form1 = nullptr;

namespace {

// The one local file a drag carries, or nothing.
std::optional<QString> DraggedFile(const QMimeData& data) {
  const QList<QUrl> urls = data.urls();
  if (urls.size() != 1 || !urls[0].isLocalFile()) return std::nullopt;
  return urls[0].toLocalFile();
}

// What the threshold's tooltip adds for mode: nothing while the mode can still find lines.
QString ThresholdNote(AnalysisMode mode, int threshold) {
  const int highest = RecordOf(mode).highest_useful_threshold;
  if (threshold <= highest) return QString();
  return QString::fromUtf8(" (por encima de %1: este modo no puede hallar ninguna línea)")
      .arg(highest);
}

// A file's name as a message may show it.
QString Shown(const QString& name) { return QString::fromStdString(ShownText(name.toStdString())); }

QFont PanelFont() {
  QFont font("MS Sans Serif");
  font.setPixelSize(11);
  return font;
}

}  // namespace

TForm1::TForm1() : TForm("Detección de rectángulos", QSize(340, 289), PanelFont()) {
  CreateControls();
  CreateCredits();
  ConnectHandlers();
  setAcceptDrops(true);
  FormCreate();
}

void TForm1::CreateControls() {
  Button1 = AddButton(*this, {104, 144, 129, 33}, "Abrir vídeo", true);
  RadioButton1 = AddRadioButton(*this, {64, 8, 161, 25}, "Entrada de cámara", true);
  RadioButton2 = AddRadioButton(*this, {72, 40, 161, 17}, "Entrada de AVI", false);
  OpenDialog1 = new TOpenDialog(*this);
  Button2 = AddButton(*this, {104, 184, 129, 33}, "Parar vídeo", false);
  QStringList modes;
  for (const ModeRecord& record : kModes) modes << QString::fromUtf8(record.panel_item);
  ComboBox1 = AddDropDownList(*this, {104, 72, 201, 24}, modes, 16);
  Label4 = AddLabel(*this, {56, 74, 38, 16}, "Modo:");
  Label5 = AddLabel(*this, {48, 110, 47, 16}, "Umbral:");
  TrackBar1 =
      AddTrackBar(*this, {96, 104, 209, 33}, kMinThreshold, kMaxThreshold, kDefaultThreshold);
  const std::function<void()> tell_threshold = ShowValueTip(TrackBar1, "Umbral", [this](int value) {
    return ThresholdNote(ModeAtListIndex(ComboBox1->currentIndex()).value(), value);
  });
  QObject::connect(ComboBox1, QOverload<int>::of(&QComboBox::currentIndexChanged), TrackBar1,
                   tell_threshold);
  setTabOrder(Button1, RadioButton1);
  setTabOrder(RadioButton1, RadioButton2);
  setTabOrder(RadioButton2, Button2);
  setTabOrder(Button2, ComboBox1);
  setTabOrder(ComboBox1, TrackBar1);
  Button1->setFocus();
}

void TForm1::CreateCredits() {
  Label1 = AddLabel(*this, {8, 232, 281, 16}, "Detección de rectángulos", 13, true);
  Label2 = AddLabel(*this, {8, 248, 160, 16}, "© 2026 Los autores", 13);
  Label3 = AddLabel(*this, {8, 264, 172, 16}, "Visión artificial en vídeo", 12);
}

void TForm1::ConnectHandlers() {
  OnClick(Button1, [this] { Button1Click(); });
  OnClick(Button2, [this] { Button2Click(); });
  OnClose = [this] { FormClose(); };
}

void TForm1::Button1Click() {
  highgui_windows_.ArrangeNextRun(ImageWindowRow());
  RunCapture(*this, *windows_, open_);
}

void TForm1::Button2Click() { StopRequested = true; }

void TForm1::FormClose() { StopRequested = true; }

void TForm1::FormCreate() {
  SetTop(0);
  SetLeft(ScreenWidth() / 2 - Width() / 2);
}

WindowRow TForm1::ImageWindowRow() const {
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
  // "Bordes de Canny" only where the mode has an edge image.
  const int windows = RecordOf(CurrentSettings().mode).edge_image ? 3 : 2;
  return WindowRow{screen()->availableGeometry(), outer, frame, windows};
}

AnalysisSettings TForm1::CurrentSettings() const {
  // The list holds the modes in their order and always has one selected.
  return {ModeAtListIndex(ComboBox1->currentIndex()).value(), TrackBar1->value()};
}

bool TForm1::CameraSelected() const { return RadioButton1->isChecked(); }

std::optional<std::string> TForm1::ChooseFile() {
  if (file_to_open_) return std::exchange(file_to_open_, std::nullopt);
  if (!OpenDialog1->Execute()) return std::nullopt;
  return QFile::encodeName(OpenDialog1->FileName()).toStdString();
}

void TForm1::SetStartButtonEnabled(bool enabled) { Button1->setEnabled(enabled); }

void TForm1::ShowMessage(const std::string& text) { ::ShowMessage(QString::fromStdString(text)); }

void TForm1::ProcessPendingMessages() { ProcessMessages(); }

void TForm1::OpenVideo(const QString& path) {
  // The image windows go under the panel, so a file named on the command line waits until the
  // window system has put the panel on screen, framed.
  QWindow* window = windowHandle();
  if (window && window->isExposed()) {
    PlayVideoSoon(path);
  } else if (window) {
    video_when_shown_ = path;
    window->installEventFilter(this);
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
    watched->removeEventFilter(this);
    PlayVideoSoon(std::exchange(video_when_shown_, QString()));
  }
  return TForm::eventFilter(watched, event);
}

void TForm1::OpenVideos(const QStringList& paths) {
  if (paths.isEmpty()) return;
  if (paths.size() > 1) {
    QStringList others;
    for (const QString& path : paths.mid(1))
      others << "«" + Shown(QFileInfo(path).fileName()) + "»";
    const QString text =
        QString::fromUtf8("Se abre un solo vídeo cada vez: se reproduce «%1»; no se abre %2.")
            .arg(Shown(QFileInfo(paths[0]).fileName()), others.join(", "));
    QMetaObject::invokeMethod(
        this, [text] { ::ShowMessage(text); }, Qt::QueuedConnection);
  }
  OpenVideo(paths[0]);
}

void TForm1::PlayVideoSoon(const QString& path) {
  // From the message loop, once the handler in progress (a drop's) has returned.
  const auto play = [this, path] {
    if (!Button1->isEnabled()) return;
    RadioButton2->setChecked(true);
    file_to_open_ = QFile::encodeName(path).toStdString();
    HandleExceptions([this] { Button1Click(); });
  };
  QMetaObject::invokeMethod(this, play, Qt::QueuedConnection);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (Button1->isEnabled() && DraggedFile(*event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const std::optional<QString> file = DraggedFile(*event->mimeData());
  if (!file || !Button1->isEnabled()) return;
  event->acceptProposedAction();
  OpenVideo(*file);
}

void TForm1::UseCaptureDevices(ImageWindows& windows, SourceOpeners open) {
  windows_ = &windows;
  open_ = std::move(open);
}
