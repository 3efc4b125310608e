#include "app/Unit1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QUrl>
#include <QWindow>
#include <utility>

#include "analysis/modes.h"
#include "app/recent_video_box.h"
#include "settings/settings_file.h"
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

// The columns the player's controls and the tuning controls take, right of the panel's own, and
// the row of the sources under them all.
constexpr int kPlayerColumn = 350;
constexpr int kTuningColumn = 660;
constexpr int kSourceRow = 294;

QFont PanelFont() {
  QFont font("MS Sans Serif");
  font.setPixelSize(11);
  return font;
}

}  // namespace

TForm1::TForm1() : TForm("Detección de rectángulos", QSize(960, 326), PanelFont()) {
  CreateControls();
  CreateCredits();
  CreateFileControls();
  ChainTabs();
  ConnectHandlers();
  setAcceptDrops(true);
  FormCreate();
}

void TForm1::CreateControls() {
  Button1 = AddButton(*this, {104, 144, 129, 33}, "Abrir vídeo", true);
  RadioButton1 = AddRadioButton(*this, {64, 8, 161, 25}, "Entrada de cámara", true);
  RadioButton2 = AddRadioButton(*this, {72, 40, 161, 17}, "Entrada de AVI", false);
  OpenDialog1 = new TOpenDialog(*this, DialogChoice::kFilesOrFolder);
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
  ThresholdValue = AddLabel(*this, {308, 112, 30, 16}, QString::number(TrackBar1->value()));
  ThresholdValue->setAccessibleName("Umbral");
  Player = new PlayerControls(*this, kPlayerColumn);
  Tuning = new TuningControls(*this, kTuningColumn,
                              [this](PlayerCommand command) { Player->Give(command); });
  // A paused frame is analysed again with the new mode or threshold.
  const auto changed = [this] { Player->Give({PlayerCommand::Kind::kSettingsChanged}); };
  QObject::connect(TrackBar1, &QSlider::valueChanged, this, [this, changed](int value) {
    ThresholdValue->setText(QString::number(value));
    changed();
  });
  QObject::connect(ComboBox1, QOverload<int>::of(&QComboBox::currentIndexChanged), this, changed);
  highgui_windows_.OnInputMouse(
      [this](int event, int x, int y, int flags) { Tuning->InputMouse(event, x, y, flags); });
}

void TForm1::CreateFileControls() {
  RecentLabel = AddLabel(*this, {kPlayerColumn, 196, 120, 16}, "Vídeos recientes:");
  RecentBox = AddDropDownList(*this, {kPlayerColumn, 214, 200, 24}, {}, 16);
  OpenRecentButton = AddButton(*this, {kPlayerColumn + 204, 214, 86, 24}, "Abrir reciente", false);
  SaveSettingsButton = AddButton(*this, {kTuningColumn, 176, 140, 28}, "Guardar ajustes…", false);
  OpenSettingsButton =
      AddButton(*this, {kTuningColumn + 152, 176, 140, 28}, "Abrir ajustes…", false);
  SaveSettingsDialog = new TOpenDialog(*this, true, "Guardar ajustes");
  OpenSettingsDialog = new TOpenDialog(*this, false, "Abrir ajustes");
  ShowRecentVideos();
  CreateSourceAndTrackingControls();
}

void TForm1::CreateSourceAndTrackingControls() {
  Tracking = new TrackingControls(*this, kTuningColumn, 212,
                                  [this](PlayerCommand command) { Player->Give(command); });
  QObject::connect(Tracking->TrackingCheck, &QCheckBox::toggled, this,
                   [this](bool on) { tracking_ = on; });
  CropFolderDialog = new TOpenDialog(*this, DialogChoice::kFolder, "Guardar recortes en");
  Sources = new SourceControls(*this, kSourceRow);
  // The cameras as they are when the camera is picked.
  QObject::connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Sources->ListCameras();
  });
}

// The panel's own controls first, as they always were, then the new ones column by column.
void TForm1::ChainTabs() {
  const std::vector<QWidget*> chain = {Button1,
                                       RadioButton1,
                                       RadioButton2,
                                       Button2,
                                       ComboBox1,
                                       TrackBar1,
                                       Player->SpeedBox,
                                       Player->PauseButton,
                                       Player->StepBackButton,
                                       Player->StepForwardButton,
                                       Player->BackButton,
                                       Player->ForwardButton,
                                       Player->PositionBar,
                                       RecentBox,
                                       OpenRecentButton,
                                       Tuning->RegionField,
                                       Tuning->ClearRegionButton,
                                       Tuning->AreaCheck,
                                       Tuning->AreaMin,
                                       Tuning->AreaMax,
                                       Tuning->AspectCheck,
                                       Tuning->AspectMin,
                                       Tuning->AspectMax,
                                       Tuning->DirectionCheck,
                                       Tuning->DirectionFrom,
                                       Tuning->DirectionTo,
                                       Tuning->LengthCheck,
                                       Tuning->LengthMin,
                                       SaveSettingsButton,
                                       OpenSettingsButton,
                                       Tracking->TrackingCheck,
                                       Tracking->SaveCropsButton,
                                       Sources->CameraBox,
                                       Sources->CameraModeBox,
                                       Sources->NetworkButton,
                                       Sources->AddressField};
  for (size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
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
  OnClick(SaveSettingsButton, [this] { SaveSettingsClick(); });
  OnClick(OpenSettingsButton, [this] { OpenSettingsClick(); });
  OnClick(OpenRecentButton, [this] { OpenRecentClick(); });
  OnClose = [this] { FormClose(); };
}

void TForm1::Button1Click() {
  Player->ClearCommands();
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

std::optional<PlayerCommand> TForm1::TakeCommand() { return Player->TakeCommand(); }

std::optional<double> TForm1::Speed() const { return Player->Speed(); }

rectangulos::DetectionFilters TForm1::CurrentFilters() const { return Tuning->Filters(); }

std::optional<cv::Rect> TForm1::CurrentRegion() const { return Tuning->Region(); }

std::optional<cv::Rect> TForm1::RegionBeingDrawn() const { return Tuning->RegionBeingDrawn(); }

void TForm1::ShowPosition(const RunPosition& position) {
  Player->ShowPosition(position);
  Tracking->ShowRunning(position.running);
}

void TForm1::VideoOpened(const std::string& path) {
  RememberRecentVideo(path);
  ShowRecentVideos();
}

void TForm1::ShowRecentVideos() {
  ::ShowRecentVideos(*RecentBox);
  OpenRecentButton->setEnabled(RecentBox->count() > 0);
}

void TForm1::OpenRecentClick() {
  if (RecentBox->currentIndex() < 0) return;
  PlayVideoSoon(RecentBox->currentData().toString());
}

// Any thread: an empty call queued wakes the loop that waits for events.
void TForm1::WakeUp() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

SharedSettings TForm1::PanelSettings() const {
  const AnalysisSettings analysis = CurrentSettings();
  SharedSettings settings;
  settings.mode = analysis.mode;
  settings.threshold = analysis.threshold;
  settings.region = CurrentRegion();
  settings.filters = Tuning->Filters();
  settings.speed = Player->Speed();
  settings.tracking = tracking_;
  return settings;
}

void TForm1::ShowSettings(const SharedSettings& settings) {
  for (size_t i = 0; i < kModes.size(); ++i) {
    if (kModes[i].mode == settings.mode) ComboBox1->setCurrentIndex(static_cast<int>(i));
  }
  TrackBar1->setValue(settings.threshold);
  Tuning->SetRegion(settings.region);
  Tuning->SetFilters(settings.filters);
  Player->SetSpeed(settings.speed);
  Tracking->TrackingCheck->setChecked(settings.tracking.value_or(false));
  tracking_ = settings.tracking;
  Player->Give({PlayerCommand::Kind::kSettingsChanged});
}

void TForm1::SaveSettingsClick() {
  if (!SaveSettingsDialog->Execute()) return;
  const std::string path = QFile::encodeName(SaveSettingsDialog->FileName()).toStdString();
  if (const std::optional<std::string> error = WriteSettingsFile(path, PanelSettings())) {
    ::ShowMessage(QString::fromStdString(*error));
  }
}

void TForm1::OpenSettingsClick() {
  if (!OpenSettingsDialog->Execute()) return;
  const std::string path = QFile::encodeName(OpenSettingsDialog->FileName()).toStdString();
  const SettingsRead read = ReadSettingsFile(path);
  if (!read.settings) {
    ::ShowMessage(QString::fromUtf8("No se pueden abrir los ajustes; no se ha cambiado nada.\n«") +
                  QString::fromStdString(ShownText(path) + "»: " + read.error + "."));
    return;
  }
  ShowSettings(*read.settings);
}

bool TForm1::CameraSelected() const { return RadioButton1->isChecked(); }

std::optional<std::string> TForm1::ChooseFile() {
  if (file_to_open_) return std::exchange(file_to_open_, std::nullopt);
  if (!OpenDialog1->Execute()) return std::nullopt;
  return QFile::encodeName(OpenDialog1->FileName()).toStdString();
}

ChosenInput TForm1::ChooseInput() {
  if (file_to_open_) return {{*std::exchange(file_to_open_, std::nullopt)}};
  return OpenDialog1->Execute() ? ChosenIn(*OpenDialog1) : ChosenInput();
}

CameraRequest TForm1::CameraChoice() const { return Sources->Request(); }

std::optional<std::string> TForm1::StreamAddress() const { return Sources->Address(); }

bool TForm1::TrackingOn() const { return Tracking->On(); }

std::optional<std::string> TForm1::ChooseCropFolder() {
  if (!CropFolderDialog->Execute()) return std::nullopt;
  return QFile::encodeName(CropFolderDialog->FileName()).toStdString();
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
