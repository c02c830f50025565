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

// Creates and releases a group's script control with its shared work and
// its work operator (which tells the writer listener of every sync writer).
// The group controls' code implements it.
class GroupControlStarter {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;
  virtual ~GroupControlStarter() = default;
  virtual bool Start(Engine engine, const Yorb::Misc::Utf8String& instanceName,
                     const Yorb::Misc::Utf8String& className, std::unique_ptr<SharedWork> shared,
                     Component::Lua::GameEngine::SyncWriterSetListenerInterface& writers) = 0;
  virtual void Release(Engine engine, const Yorb::Misc::Utf8String& instanceName) = 0;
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

  // "_group%llX" of the group id.
  static Yorb::Misc::Utf8String InstanceName(GroupId id);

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
