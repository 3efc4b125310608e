// The panel's sources beyond "Entrada de cámara" and "Entrada de AVI": which camera and in which
// mode ("cualquier cámara disponible", today's choice, first; then each camera the machine's
// listing finds, by name and path, and its modes as the listing's chooser serves them), listed
// again whenever "Entrada de cámara" is picked or the list of cameras is opened; and "Entrada de
// red", a radio button of the panel's one group, with the stream's address beside it, which
// typing into picks. Owned by the panel as Qt children; GUI thread only.
#ifndef APP_SOURCE_CONTROLS_H_
#define APP_SOURCE_CONTROLS_H_

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form_library.h"
#include "app/source_opening.h"
#include "video/camera/camera_plan.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

/// The camera and network controls on a form, in a row at top.
class SourceControls : public QObject {
 public:
  /// The machine's video devices, listed through a new system each time.
  using Cameras = std::function<std::unique_ptr<CameraSystem>()>;

  SourceControls(TForm& form, int top);

  QLabel* CameraLabel;
  QComboBox* CameraBox;
  QComboBox* CameraModeBox;
  QRadioButton* NetworkButton;
  QLineEdit* AddressField;

  /// The camera and mode chosen; neither for "cualquier cámara disponible".
  CameraRequest Request() const;
  /// The address typed, when "Entrada de red" is picked.
  std::optional<std::string> Address() const;
  /// Lists the cameras again, keeping the one chosen while it is there.
  void ListCameras();
  /// For tests: the devices listed from now on.
  void UseCameras(Cameras cameras);

 private:
  void ListModes();

  Cameras cameras_;
  std::vector<VideoDevice> listed_;
};

/// What dialog chose last, for a run: its paths as the system names files, and whether they
/// are a folder chosen as one.
ChosenInput ChosenIn(const TOpenDialog& dialog);

#endif  // APP_SOURCE_CONTROLS_H_
