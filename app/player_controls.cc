#include "app/player_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>
#include <iterator>

#include "app/player/position_text.h"
#include "settings/shared_settings.h"

using Kind = PlayerCommand::Kind;

namespace {

constexpr double kSkipSeconds = 5;

// A command given when button is clicked.
void GiveOnClick(QPushButton* button, PlayerControls& controls, PlayerCommand command) {
  OnClick(button, [&controls, command] { controls.Give(command); });
}

}  // namespace

PlayerControls::PlayerControls(TForm& form, int left) : QObject(&form) {
  SpeedLabel = AddLabel(form, {left, 12, 60, 16}, "Velocidad:");
  // "Máxima", then the speeds a settings file may give, in their order.
  static_assert(std::size(kSpeeds) == 4);
  SpeedBox =
      AddDropDownList(form, {left + 64, 8, 110, 24}, {"Máxima", "×0,25", "×0,5", "×1", "×2"}, 16);
  CreateButtons(form, left);
  CreateBar(form, left);
  CreateKeys(form);
  ShowPosition(RunPosition());
}

void PlayerControls::CreateButtons(TForm& form, int left) {
  PauseButton = AddButton(form, {left, 40, 90, 28}, "Pausa (P)", false);
  StepBackButton = AddButton(form, {left + 94, 40, 96, 28}, "Anterior (,)", false);
  StepForwardButton = AddButton(form, {left + 194, 40, 96, 28}, "Siguiente (.)", false);
  BackButton = AddButton(form, {left, 72, 90, 28}, "−5 s", false);
  ForwardButton = AddButton(form, {left + 94, 72, 96, 28}, "+5 s", false);
  BackButton->setToolTip("Cinco segundos atrás (Ctrl+←)");
  ForwardButton->setToolTip("Cinco segundos adelante (Ctrl+→)");
  GiveOnClick(PauseButton, *this, {Kind::kPauseOrResume});
  GiveOnClick(StepBackButton, *this, {Kind::kStepBack});
  GiveOnClick(StepForwardButton, *this, {Kind::kStepForward});
  GiveOnClick(BackButton, *this, {Kind::kSeekBySeconds, -kSkipSeconds});
  GiveOnClick(ForwardButton, *this, {Kind::kSeekBySeconds, kSkipSeconds});
}

void PlayerControls::CreateBar(TForm& form, int left) {
  PositionBar = AddTrackBar(form, {left, 104, 290, 24}, 0, 0, 0);
  PositionBar->setTickPosition(QSlider::NoTicks);
  PositionBar->setAccessibleName("Posición");
  PositionLabel = AddLabel(form, {left, 130, 290, 16}, "");
  // Read so by screen readers and by the desktop tests (scripts/watch_accessible_text.py).
  PositionLabel->setAccessibleDescription("Posición del vídeo");
  NoBarLabel = AddLabel(form, {left, 148, 290, 32}, "");
  NoBarLabel->setWordWrap(true);
  // The value is set without signals when a frame is shown; any other change is the user's.
  QObject::connect(PositionBar, &QSlider::valueChanged, this, [this](int value) {
    Give({Kind::kSeekToFrame, static_cast<double>(value)});
  });
}

// In the panel's window only: keys in an image window still stop the run. None of them is a
// key a focused button, list or slider takes (Space and Enter press buttons, arrows move lists
// and sliders); a text or number field takes what is typed into it.
void PlayerControls::CreateKeys(TForm& form) {
  const struct {
    QKeySequence key;
    PlayerCommand command;
  } keys[] = {{QKeySequence(Qt::Key_P), {Kind::kPauseOrResume}},
              {QKeySequence(Qt::Key_Period), {Kind::kStepForward}},
              {QKeySequence(Qt::Key_Comma), {Kind::kStepBack}},
              {QKeySequence(Qt::CTRL | Qt::Key_Right), {Kind::kSeekBySeconds, kSkipSeconds}},
              {QKeySequence(Qt::CTRL | Qt::Key_Left), {Kind::kSeekBySeconds, -kSkipSeconds}}};
  for (const auto& [key, command] : keys) {
    auto* shortcut = new QShortcut(key, &form);
    // Outside a run they are forgotten when the next one starts.
    QObject::connect(shortcut, &QShortcut::activated, this,
                     [this, command = command] { Give(command); });
  }
}

std::optional<double> PlayerControls::Speed() const {
  const int index = SpeedBox->currentIndex();
  if (index <= 0) return std::nullopt;
  return kSpeeds[index - 1];
}

void PlayerControls::SetSpeed(std::optional<double> speed) {
  int index = 0;
  for (int i = 0; i < static_cast<int>(std::size(kSpeeds)); ++i) {
    if (speed && *speed == kSpeeds[i]) index = i + 1;
  }
  SpeedBox->setCurrentIndex(index);
}

void PlayerControls::ShowPosition(const RunPosition& position) {
  for (QPushButton* button : {PauseButton, StepBackButton, StepForwardButton}) {
    button->setEnabled(position.running);
  }
  BackButton->setEnabled(position.seekable);
  ForwardButton->setEnabled(position.seekable);
  PauseButton->setText(position.paused ? "Seguir (P)" : "Pausa (P)");
  {
    const QSignalBlocker quiet(PositionBar);
    PositionBar->setRange(0, position.seekable ? static_cast<int>(position.frames - 1) : 0);
    PositionBar->setValue(position.seekable ? static_cast<int>(position.frame) : 0);
    if (position.seekable && position.duration > 0) {
      const double per_second = position.frames / position.duration;
      PositionBar->setPageStep(
          std::max(1, static_cast<int>(std::lround(per_second * kSkipSeconds))));
    }
  }
  PositionBar->setEnabled(position.seekable);
  const std::optional<double> duration =
      position.seekable ? std::optional<double>(position.duration) : std::nullopt;
  PositionLabel->setText(position.running ? QString::fromStdString(PositionText(
                                                position.time, duration, position.frame))
                                          : QString());
  NoBarLabel->setText(position.running ? QString::fromStdString(position.no_bar) : QString());
}
