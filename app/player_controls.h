// The panel's player controls: the speed, pause and resume, a frame forward and back, five
// seconds forward and back, the position bar with its text ("00:12,4 / 01:30,0 · fotograma
// 311") and why it is off; their keys in the panel (P, "." and ",", Ctrl+→ and Ctrl+←), which
// press no focused control. What they ask is kept for the run to take between frames. Owned by
// the panel as Qt children; GUI thread only.
#ifndef APP_PLAYER_CONTROLS_H_
#define APP_PLAYER_CONTROLS_H_

#include <QObject>
#include <optional>

#include "app/capture_loop.h"
#include "app/form_library.h"
#include "app/player/player_commands.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

/// The player's controls on a form, in the column at left.
class PlayerControls : public QObject {
 public:
  PlayerControls(TForm& form, int left);

  QLabel* SpeedLabel;
  QComboBox* SpeedBox;
  QPushButton* PauseButton;
  QPushButton* StepBackButton;
  QPushButton* StepForwardButton;
  QPushButton* BackButton;
  QPushButton* ForwardButton;
  QSlider* PositionBar;
  QLabel* PositionLabel;
  QLabel* NoBarLabel;

  /// The speed chosen: times the video's rate, or none for "Máxima".
  std::optional<double> Speed() const;
  /// Chooses speed, one of the settings' kSpeeds or none.
  void SetSpeed(std::optional<double> speed);
  /// The oldest command given and not taken.
  std::optional<PlayerCommand> TakeCommand() { return commands_.Take(); }
  /// Gives a command, as the controls do (also the region and the filters' controls).
  void Give(PlayerCommand command) { commands_.Give(command); }
  /// Forgets the commands given (a run starts).
  void ClearCommands() { commands_.Clear(); }
  /// Shows where the run is; controls that need a run are off without one.
  void ShowPosition(const RunPosition& position);

 private:
  void CreateButtons(TForm& form, int left);
  void CreateBar(TForm& form, int left);
  void CreateKeys(TForm& form);

  PlayerCommands commands_;
};

#endif  // APP_PLAYER_CONTROLS_H_
