#pragma once

// The group control's life and callbacks as the group side drives them:
// the guarded lookup, the start with "_onInit", and the named callbacks
// for a group's information, members, work and end. Each looks the control
// up through the registry's handle, so a group that is gone calls nothing.

#include <cstdint>

#include "Application/Lua/Script/Client/Control/Group/GroupBase.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/Work/Memory/WorkUpdateRequest.h"

namespace Application::Lua::Script::Client::Control {

// Holds one reference of a group control for as long as it lives and gives
// it back to the engine at its end.
class GroupControlGuard {
 public:
  GroupControlGuard() = default;
  GroupControlGuard(Component::Lua::GameEngine::LuaGameEngine engine, GroupBase* control);
  GroupControlGuard(GroupControlGuard&& other) noexcept;
  GroupControlGuard& operator=(GroupControlGuard&& other) noexcept;
  GroupControlGuard(const GroupControlGuard&) = delete;
  GroupControlGuard& operator=(const GroupControlGuard&) = delete;
  ~GroupControlGuard() { Reset(); }

  GroupBase* Get() const { return control_; }
  explicit operator bool() const { return control_ != nullptr; }
  // Gives the reference back now.
  void Reset();

 private:
  Component::Lua::GameEngine::LuaGameEngine engine_;
  GroupBase* control_ = nullptr;
  Component::Lua::GameEngine::IndividualIndex index_ = Component::Lua::GameEngine::kInvalidIndividualIndex;
};

// The group's control held by the guard (made when missing) with its handle
// refreshed; an empty guard for a handle that is not valid.
GroupControlGuard AcquireGroupControl(Component::Lua::GameEngine::LuaGameEngine engine,
                                      Groups::GroupRegistry& registry, const Groups::GroupHandle& handle);
// Acquires the control, calls "_onInit" and hands the guard to the caller,
// who keeps the control as long as the group lives.
GroupControlGuard StartGroupControl(Component::Lua::GameEngine::LuaGameEngine engine,
                                    Groups::GroupRegistry& registry, const Groups::GroupHandle& handle);
// A function of the group's control, called at once with the values;
// false when the group has no valid control.
bool CallGroupFunction(Component::Lua::GameEngine::LuaGameEngine engine, Groups::GroupRegistry& registry,
                       const Groups::GroupHandle& handle, const char* function,
                       Component::Lua::GameEngine::FunctionCallValueList& values);

void NotifyGroupInformationUpdated(Component::Lua::GameEngine::LuaGameEngine engine,
                                   Groups::GroupRegistry& registry, const Groups::GroupHandle& handle);
void FinalizeGroupControl(Component::Lua::GameEngine::LuaGameEngine engine, Groups::GroupRegistry& registry,
                          const Groups::GroupHandle& handle);
// `position` from 0; the script gets it from 1.
void NotifyMemberInformationUpdated(Component::Lua::GameEngine::LuaGameEngine engine,
                                    Groups::GroupRegistry& registry, const Groups::GroupHandle& handle,
                                    std::size_t position);
void NotifyMemberUpdated(Component::Lua::GameEngine::LuaGameEngine engine, Groups::GroupRegistry& registry,
                         const Groups::GroupHandle& handle,
                         Component::Lua::GameEngine::LuaControlBase* member, bool flag);
void NotifyMemberUpdated(Component::Lua::GameEngine::LuaGameEngine engine, Groups::GroupRegistry& registry,
                         const Groups::GroupHandle& handle, const Yorb::Misc::Utf8String& name, bool flag);
void NotifyMemberUpdated(Component::Lua::GameEngine::LuaGameEngine engine, Groups::GroupRegistry& registry,
                         const Groups::GroupHandle& handle, bool flag);
// The request's indices reach the script from 1.
void NotifyGroupWorkUpdated(Component::Lua::GameEngine::LuaGameEngine engine, Groups::GroupRegistry& registry,
                            const Groups::GroupHandle& handle,
                            const Component::Lua::GameEngine::WorkUpdateRequest& request,
                            bool withoutFirstName);

}  // namespace Application::Lua::Script::Client::Control
