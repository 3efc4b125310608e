// What the user asks of a run beside its settings: pause and resume, a frame forward or back, a
// seek to a frame or by some seconds, the settings changed (a paused frame is analysed again),
// the input window to draw again (a region being dragged), the crops of the objects shown to be
// saved ("Guardar recortes"). The panel's controls give them; the
// run takes them between frames. One thread (the GUI thread).
#ifndef APP_PLAYER_PLAYER_COMMANDS_H_
#define APP_PLAYER_PLAYER_COMMANDS_H_

#include <deque>
#include <optional>

/// One thing asked of the run.
struct PlayerCommand {
  enum class Kind {
    kPauseOrResume,
    kStepForward,
    kStepBack,
    kSeekToFrame,    ///< to frame number `amount`
    kSeekBySeconds,  ///< `amount` seconds forward (back when negative)
    kSettingsChanged,
    kRedrawInput,
    kSaveCrops,
  };
  Kind kind;
  double amount = 0;
};

/// The commands given and not taken yet, in order. A seek to a frame replaces one not taken yet,
/// so that a bar dragged across goes to where it is let go, not to every place on the way; a
/// settings change or a redraw given twice counts once.
class PlayerCommands {
 public:
  void Give(PlayerCommand command);
  /// The oldest command not taken, or none.
  std::optional<PlayerCommand> Take();
  void Clear() { given_.clear(); }

 private:
  std::deque<PlayerCommand> given_;
};

#endif  // APP_PLAYER_PLAYER_COMMANDS_H_
