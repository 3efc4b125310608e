// The panel's tuning controls: the region of interest, typed as "x,y,ancho,alto" or dragged
// on "Entrada" with the left button (the right one clears it, as "Quitar" does), and the
// filters after the analysis, each off until checked. A change tells the run through the
// player's commands, so that a paused frame is analysed again. Owned by the panel as Qt
// children; GUI thread only (highgui calls the mouse handler there too).
#ifndef APP_TUNING_CONTROLS_H_
#define APP_TUNING_CONTROLS_H_

#include <QObject>
#include <functional>
#include <opencv2/core.hpp>
#include <optional>

#include "app/form_library.h"
#include "app/player/player_commands.h"
#include "rectangulos/filters.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// The region and filter controls on a form, in the column at left.
class TuningControls : public QObject {
 public:
  /// Controls that tell their changes through give.
  TuningControls(TForm& form, int left, std::function<void(PlayerCommand)> give);

  QLabel* RegionLabel;
  QLineEdit* RegionField;
  QPushButton* ClearRegionButton;
  QLabel* FiltersLabel;
  QCheckBox* AreaCheck;
  QDoubleSpinBox* AreaMin;
  QDoubleSpinBox* AreaMax;
  QCheckBox* AspectCheck;
  QDoubleSpinBox* AspectMin;
  QDoubleSpinBox* AspectMax;
  QCheckBox* DirectionCheck;
  QDoubleSpinBox* DirectionFrom;
  QDoubleSpinBox* DirectionTo;
  QCheckBox* LengthCheck;
  QDoubleSpinBox* LengthMin;

  /// The region typed or dragged; none for the whole frame (or a text that is no region).
  std::optional<cv::Rect> Region() const;
  void SetRegion(const std::optional<cv::Rect>& region);
  /// The rectangle being dragged on "Entrada", if any.
  std::optional<cv::Rect> RegionBeingDrawn() const { return drawn_; }
  /// The filters checked, those whose lower end is above the upper left off.
  rectangulos::DetectionFilters Filters() const;
  /// Checks and fills in the filters given, unchecks the others.
  void SetFilters(const rectangulos::DetectionFilters& filters);
  /// A mouse event of highgui's on "Entrada", in the frame's pixels.
  void InputMouse(int event, int x, int y, int flags);

 private:
  void CreateRegion(TForm& form, int left);
  void CreateFilters(TForm& form, int left);
  void Changed() { give_({PlayerCommand::Kind::kSettingsChanged}); }

  std::function<void(PlayerCommand)> give_;
  std::optional<cv::Point> drag_start_;
  std::optional<cv::Rect> drawn_;
};

#endif  // APP_TUNING_CONTROLS_H_
