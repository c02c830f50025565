#pragma once

// The script client's group part with what it works through: the kind
// sheet, the group controls, the engine host and the part itself, made at
// every start (after the client core, before the scripts load) and gone
// with the engine; the group class "GroupBaseClass" works on the part's
// registry.

#include <cstdint>
#include <memory>
#include <span>

#include "Application/Lua/Script/Client/Packet/ScriptPacketSender.h"
#include "Application/Lua/Script/Client/ScriptClient.h"

namespace Component::Excel {
class ExcelModuleInterface;
}  // namespace Component::Excel

namespace Application::Lua::Script::Client::Group {
class GroupKindSheet;
class GroupPart;
}  // namespace Application::Lua::Script::Client::Group

namespace Application::Lua::Script::Client::Group::Engine {
class EngineGroupHost;
}  // namespace Application::Lua::Script::Client::Group::Engine

namespace Application::Lua::Script::Client::Groups {
class GroupRegistry;
}  // namespace Application::Lua::Script::Client::Groups

namespace Application::Lua::Script::Client::Control {
class GroupControls;
}  // namespace Application::Lua::Script::Client::Control

namespace Application::Lua::Script::Client::Catalog {

class GroupItemParts final : public ScriptClient::Attachment {
 public:
  struct Settings {
    // The data sheets the "_group" kind sheet is read from.
    Component::Excel::ExcelModuleInterface* sheets = nullptr;
    // Where the group requests go (none: they are dropped).
    Packet::ScriptPacketSink* packets = nullptr;
    // A kind sheet of the caller's instead of the data sheets' (not owned).
    Group::GroupKindSheet* kinds = nullptr;
  };

  // Files "GroupBaseClass" into the client's catalog; attach the parts to
  // the same client.
  GroupItemParts(ScriptClient& client, Settings settings);
  ~GroupItemParts() override;
  GroupItemParts(const GroupItemParts&) = delete;
  GroupItemParts& operator=(const GroupItemParts&) = delete;

  // The group part of the current start (null while stopped).
  Group::GroupPart* GetGroupPart() const { return groupPart_.get(); }
  Groups::GroupRegistry* GetGroupRegistry() const;

  // The group opcodes the part takes.
  static bool IsGroupOpcode(std::uint16_t opcode);

  void OnStart(ScriptClient& client) override;
  void OnUpdate() override;
  void OnStopping() override;
  void OnStopped() override;
  bool OnPacket(std::uint16_t opcode, std::uint32_t actorId, std::uint32_t controlledId,
                std::span<const std::uint8_t> body) override;
  bool ChatRowOf(std::uint32_t channel, std::uint16_t& row) const override;
  void NotifyGroup(std::uint32_t value) override;
  void ForgetActor(std::uint32_t actorId) override;
  void FlushActorWork() override;

 private:
  Component::Lua::GameEngine::IndividualIndex LocalPlayer() const;

  ScriptClient& client_;
  Settings settings_;
  // The requests leave as the local player's, once there is one.
  Packet::ScriptPacketSender sender_;
  std::unique_ptr<Group::GroupKindSheet> groupKindSheet_;
  std::unique_ptr<Control::GroupControls> groupControls_;
  std::unique_ptr<Group::Engine::EngineGroupHost> groupHost_;
  std::unique_ptr<Group::GroupPart> groupPart_;
};

}  // namespace Application::Lua::Script::Client::Catalog
