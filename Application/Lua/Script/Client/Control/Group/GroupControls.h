#pragma once

#include <map>
#include <memory>

#include "Application/Lua/Script/Client/Control/Group/GroupCallbacks.h"
#include "Application/Lua/Script/Client/Group/Engine/EngineGroupHost.h"

namespace Application::Lua::Script::Client::Control {

// The group controls as the group side starts, calls and releases them:
// each started group keeps its control (and the control's shared work)
// through a guard until it is released; calls look the control up through
// the registry's handle of the id, so a group that is gone calls nothing.
class GroupControls final : public Group::Engine::GroupControlStarter {
 public:
  // The registry is made after the group side that calls this; it is set
  // once both exist.
  void SetRegistry(Groups::GroupRegistry* registry) { registry_ = registry; }

  // The control of the group's kind class is made with its handle; the
  // entry itself calls "_onInit" once it is made. The engine takes no work
  // operator with a tentative control, so the sync writers stay with the
  // group's own work synchronisation.
  bool Start(Engine engine, Groups::GroupId id, const Yorb::Misc::Utf8String& className,
             std::unique_ptr<Group::SharedWork> shared,
             Component::Lua::GameEngine::SyncWriterSetListenerInterface& writers) override;
  void Call(Engine engine, Groups::GroupId id, const char* function,
            Component::Lua::GameEngine::FunctionCallValueList& values) override;
  void Release(Engine engine, Groups::GroupId id) override;

  std::size_t CountStarted() const { return started_.size(); }

 private:
  struct Started {
    GroupControlGuard guard;
    std::unique_ptr<Group::SharedWork> shared;
  };
  Groups::GroupRegistry* registry_ = nullptr;
  std::map<Groups::GroupId, Started> started_;
};

}  // namespace Application::Lua::Script::Client::Control
