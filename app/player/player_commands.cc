#include "app/player/player_commands.h"

#include <algorithm>

void PlayerCommands::Give(PlayerCommand command) {
  using Kind = PlayerCommand::Kind;
  const bool replaces = command.kind == Kind::kSeekToFrame ||
                        command.kind == Kind::kSettingsChanged ||
                        command.kind == Kind::kRedrawInput;
  if (replaces) {
    given_.erase(std::remove_if(given_.begin(), given_.end(),
                                [&](const PlayerCommand& old) { return old.kind == command.kind; }),
                 given_.end());
  }
  given_.push_back(command);
}

std::optional<PlayerCommand> PlayerCommands::Take() {
  if (given_.empty()) return std::nullopt;
  const PlayerCommand command = given_.front();
  given_.pop_front();
  return command;
}
