#include "app/source_controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/camera_modes.h"
#include "video/camera/video_devices.h"

namespace {

// The list of cameras, listed again as it opens, so that a camera plugged in since shows.
class CameraList : public QComboBox {
 public:
  CameraList(QWidget* parent, std::function<void()> list)
      : QComboBox(parent), list_(std::move(list)) {}
  void showPopup() override {
    list_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> list_;
};

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

SourceControls::SourceControls(TForm& form, int top)
    : QObject(&form), cameras_([] { return MachineCameras(); }) {
  CameraLabel = AddLabel(form, {8, top + 4, 48, 16}, QString::fromUtf8("Cámara:"));
  CameraBox = new CameraList(&form, [this] { ListCameras(); });
  CameraBox->setGeometry(58, top, 200, 24);
  CameraBox->setAccessibleName(QString::fromUtf8("Cámara"));
  CameraModeBox = AddDropDownList(form, {262, top, 196, 24}, {}, 16);
  CameraModeBox->setAccessibleName(QString::fromUtf8("Modo de la cámara"));
  CameraModeBox->setToolTip(
      QString::fromUtf8("El tamaño y el ritmo de la cámara elegida, con el formato en que los da"));
  for (QComboBox* box : {CameraBox, CameraModeBox}) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->view()->setMinimumWidth(300);
  }
  NetworkButton = AddRadioButton(form, {470, top + 2, 116, 20}, "Entrada de red", false);
  AddressField =
      AddTextField(form, {588, top, 364, 24}, QString::fromUtf8("rtsp://…, http://… o https://…"));
  AddressField->setAccessibleName(QString::fromUtf8("Dirección de la transmisión"));
  QObject::connect(AddressField, &QLineEdit::textEdited, NetworkButton,
                   [this] { NetworkButton->setChecked(true); });
  QObject::connect(CameraBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   [this] { ListModes(); });
  ListCameras();
}

CameraRequest SourceControls::Request() const {
  CameraRequest request;
  const int camera = CameraBox->currentIndex() - 1;
  if (camera < 0 || camera >= static_cast<int>(listed_.size())) return request;
  request.device = ParseCameraDevice(listed_[camera].path);
  const std::vector<OfferedMode> modes = OfferedModes(listed_[camera]);
  const int mode = CameraModeBox->currentIndex() - 1;
  if (mode >= 0 && mode < static_cast<int>(modes.size())) request.mode = modes[mode].mode;
  return request;
}

std::optional<std::string> SourceControls::Address() const {
  if (!NetworkButton->isChecked()) return std::nullopt;
  return AddressField->text().trimmed().toStdString();
}

void SourceControls::ListCameras() {
  const QString chosen = CameraBox->currentData().toString();
  const std::unique_ptr<CameraSystem> system = cameras_();
  listed_ = ::ListCameras(*system);
  const QSignalBlocker quiet(CameraBox);
  CameraBox->clear();
  CameraBox->addItem(QString::fromUtf8("cualquier cámara disponible"));
  for (const VideoDevice& device : listed_) {
    CameraBox->addItem(Text(CameraItemText(device)), QFile::decodeName(device.path.c_str()));
  }
  CameraBox->setCurrentIndex(std::max(0, CameraBox->findData(chosen)));
  ListModes();
}

// The modes of the camera chosen, its driver's own first; none to choose for any camera.
void SourceControls::ListModes() {
  const QString chosen = CameraModeBox->currentText();
  CameraModeBox->clear();
  CameraModeBox->addItem(QString::fromUtf8("modo propio de la cámara"));
  const int camera = CameraBox->currentIndex() - 1;
  if (camera >= 0 && camera < static_cast<int>(listed_.size())) {
    for (const OfferedMode& mode : OfferedModes(listed_[camera])) {
      CameraModeBox->addItem(Text(mode.text));
    }
  }
  CameraModeBox->setCurrentIndex(std::max(0, CameraModeBox->findText(chosen)));
  CameraModeBox->setEnabled(CameraModeBox->count() > 1);
}

void SourceControls::UseCameras(Cameras cameras) {
  cameras_ = std::move(cameras);
  ListCameras();
}

ChosenInput ChosenIn(const TOpenDialog& dialog) {
  ChosenInput chosen;
  for (const QString& path : dialog.FileNames()) {
    chosen.paths.push_back(QFile::encodeName(path).toStdString());
  }
  chosen.folder = dialog.FolderChosen();
  return chosen;
}
