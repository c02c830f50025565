#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "Application/Lua/Script/Client/Group/GroupHost.h"
#include "Component/source/Lua/LuaGameEngine.h"

namespace Application::Lua::Script::Client::Packet {
class ScriptPacketSender;
}  // namespace Application::Lua::Script::Client::Packet

namespace Application::Lua::Script::Client::Group::Engine {

// Creates, calls and releases a group's script control "_group%llX" with
// its shared work and its work operator (which tells the writer listener of
// every sync writer). The group controls' code implements it.
class GroupControlStarter {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;
  virtual ~GroupControlStarter() = default;
  virtual bool Start(Engine engine, GroupId id, const Yorb::Misc::Utf8String& className,
                     std::unique_ptr<SharedWork> shared,
                     Component::Lua::GameEngine::SyncWriterSetListenerInterface& writers) = 0;
  // A function of the group's control, called at once; nothing when the
  // group has no control.
  virtual void Call(Engine engine, GroupId id, const char* function,
                    Component::Lua::GameEngine::FunctionCallValueList& values) = 0;
  virtual void Release(Engine engine, GroupId id) = 0;
};

// The groups' host over the script engine, the display-name resolver and
// the script packet sender.
class EngineGroupHost final : public GroupHost {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;

  struct Settings {
    Engine engine;
    Name::DisplayNameResolver* names = nullptr;
    const Packet::ScriptPacketSender* sender = nullptr;
    GroupControlStarter* starter = nullptr;
    // The element container's element test and the local player's index.
    std::function<bool(IndividualIndex)> hasElement;
    std::function<IndividualIndex()> localPlayer;
  };

  explicit EngineGroupHost(Settings settings) : settings_(std::move(settings)) {}

  ControlInfo FindControl(IndividualIndex index) const override;
  IndividualIndex LocalPlayerIndex() const override;
  bool HasElement(IndividualIndex index) const override;
  void RequestName(std::int32_t nameId, std::unique_ptr<NameListener> listener) override;
  bool CreateGroupControl(GroupId id, const Yorb::Misc::Utf8String& className,
                          std::unique_ptr<SharedWork> shared,
                          Component::Lua::GameEngine::SyncWriterSetListenerInterface& writers) override;
  void ReleaseGroupControl(GroupId id) override;
  void CallGroup(GroupId id, const char* function, const CallArguments& arguments) override;
  void ExecuteScript(const Yorb::Misc::Utf8String& path,
                     Component::Lua::GameEngine::ExecuteScriptListenerInterface* listener) override;
  bool SendWorkRequest(GroupId id, std::span<const std::uint8_t> wire) override;

 private:
  Settings settings_;
};

}  // namespace Application::Lua::Script::Client::Group::Engine
