#include "app/tracking_controls.h"

#include <QCheckBox>
#include <QPushButton>
#include <QShortcut>

using Kind = PlayerCommand::Kind;

TrackingControls::TrackingControls(TForm& form, int left, int top,
                                   std::function<void(PlayerCommand)> give)
    : QObject(&form), give_(std::move(give)) {
  TrackingCheck = AddCheckBox(form, {left, top + 2, 110, 22}, "Seguimiento");
  TrackingCheck->setToolTip(QString::fromUtf8(
      "Sigue los objetos de un fotograma al siguiente: cada uno con su color y su número"));
  SaveCropsButton = AddButton(form, {left + 116, top, 176, 28}, "Guardar recortes (G)", false);
  SaveCropsButton->setToolTip(
      QString::fromUtf8("Guarda como PNG, enderezado, cada objeto estable del fotograma mostrado"));
  OnClick(SaveCropsButton, [this] { give_({Kind::kSaveCrops}); });
  // In the panel's window only, as the player's keys: a text or number field takes a "g" typed.
  // Only when the button could be pressed: with tracking off the key does nothing, as before.
  key_ = new QShortcut(QKeySequence(Qt::Key_G), &form);
  QObject::connect(key_, &QShortcut::activated, this, [this] { give_({Kind::kSaveCrops}); });
  // A paused frame is drawn again with its tracks, or without.
  QObject::connect(TrackingCheck, &QCheckBox::toggled, this, [this] {
    Update();
    give_({Kind::kSettingsChanged});
  });
  Update();
}

bool TrackingControls::On() const { return TrackingCheck->isChecked(); }

void TrackingControls::ShowRunning(bool running) {
  running_ = running;
  Update();
}

void TrackingControls::Update() {
  SaveCropsButton->setEnabled(running_ && On());
  key_->setEnabled(running_ && On());
}
