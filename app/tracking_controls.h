// The panel's tracking controls: "Seguimiento", which has each frame shown tracked, its
// objects drawn in colours of their own and counted, and "Guardar recortes (G)", with its key G
// in the panel (which presses no focused control), which saves the crops of the stable objects
// shown; button and key work only while a run plays with tracking on. What they ask goes to the run
// through the player's commands. Owned by the panel as Qt children; GUI thread only.
#ifndef APP_TRACKING_CONTROLS_H_
#define APP_TRACKING_CONTROLS_H_

#include <QObject>
#include <functional>

#include "app/form_library.h"
#include "app/player/player_commands.h"

class QCheckBox;
class QPushButton;
class QShortcut;

/// The tracking controls on a form, at left and top.
class TrackingControls : public QObject {
 public:
  /// Controls that tell what they ask through give.
  TrackingControls(TForm& form, int left, int top, std::function<void(PlayerCommand)> give);

  QCheckBox* TrackingCheck;
  QPushButton* SaveCropsButton;

  /// Whether "Seguimiento" is checked.
  bool On() const;
  /// Enables "Guardar recortes" while a run plays with tracking on.
  void ShowRunning(bool running);

 private:
  void Update();

  std::function<void(PlayerCommand)> give_;
  QShortcut* key_;
  bool running_ = false;
};

#endif  // APP_TRACKING_CONTROLS_H_
