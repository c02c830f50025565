#pragma once

#include <cstdint>

namespace Application::Lua::Script::Client {

// The input locks of the player's four command groups (the cut-scene
// access's part the client core uses): release every lock, or lock each
// group once more (answers the resulting lock count of the first group).
class CommandGroupLocks {
 public:
  virtual ~CommandGroupLocks() = default;
  virtual void ReleaseAllCommandGroups() = 0;
  virtual std::int32_t LockAllCommandGroups() = 0;
  // Ends a cut scene that plays (a client torn down in the middle of one).
  virtual void StopCutScene() {}
};

}  // namespace Application::Lua::Script::Client
