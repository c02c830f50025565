#pragma once

// The client services the actor implementation and the server-command
// receivers work through; the program wiring fills one record per script
// client from the client's own services.

#include <functional>

#include "Application/Lua/Script/Client/Actor/ActorRoles.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"

namespace Application::Lua::Script::Client::WorkSync {
class ActorWorkSyncRegistry;
}  // namespace Application::Lua::Script::Client::WorkSync

namespace Application::Lua::Script::Client::Actor {

inline constexpr IndividualIndex kDesktopWidgetIndex = 0xC0000024u;
inline constexpr IndividualIndex kNoTarget = 0xC0000000u;

struct ActorServices {
  // The command-updater queue: receivers that must wait queue here in order.
  CommandQueue* commandQueue = nullptr;
  WorkSync::ActorWorkSyncRegistry* workSync = nullptr;
  CommandGroupLock* commandGroups = nullptr;
  BehaviorLogSink* behaviorLog = nullptr;
  // Which control a script gets for an actor a packed block names.
  const Common::ActorResolver* actors = nullptr;
  // The local player's control (null when none).
  std::function<ScriptControl*()> playerControl;
  // The server clock in milliseconds (0 without a network module).
  std::function<std::uint64_t()> serverMilliseconds;
  // The character of the current target entry (kNoTarget when none).
  std::function<IndividualIndex()> currentTarget;
};

}  // namespace Application::Lua::Script::Client::Actor
