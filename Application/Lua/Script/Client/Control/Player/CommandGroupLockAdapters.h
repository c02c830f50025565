#pragma once

// The cut-scene access as the two lock seams of the client know it: the
// client core's (release every lock on the first script error and at the
// client's stop; lock each group once more, answering the player group's
// count) and the actor implementation's (lock and unlock each group once
// around a warp or a cut scene's cancel).

#include <cstdint>

#include "Application/Lua/Script/Client/Access/CutSceneAccess.h"
#include "Application/Lua/Script/Client/Actor/ActorRoles.h"
#include "Application/Lua/Script/Client/Core/CommandGroupLocks.h"

namespace Application::Lua::Script::Client::Control {

class CutSceneCommandGroups final : public CommandGroupLocks, public Actor::CommandGroupLock {
 public:
  explicit CutSceneCommandGroups(CutSceneAccess& access) : access_(access) {}

  void ReleaseAllCommandGroups() override { access_.ReleaseAllCommandGroups(); }
  // Both seams lock every group once; the client core's reads the player
  // group's count after it.
  std::int32_t LockAllCommandGroups() override {
    access_.LockAllCommandGroups();
    return access_.GetPlayerControlLockCount();
  }
  void UnlockAllCommandGroups() override { access_.UnlockAllCommandGroups(); }
  void StopCutScene() override { access_.Stop(); }

 private:
  CutSceneAccess& access_;
};

}  // namespace Application::Lua::Script::Client::Control
