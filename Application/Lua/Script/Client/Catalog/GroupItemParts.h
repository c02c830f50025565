#pragma once

// The script client's group part with what it works through: the kind
// sheet, the group controls, the engine host and the part itself; and its
// item part: the item stores, the item sheet, the item host, the item
// managers of the characters and the item command queue; and the actors'
// work synchronisers. Made at every start (after the client core, before
// the scripts load) and gone with the engine; "GroupBaseClass" works on the
// part's registry, "ItemBaseClass" and the character's item methods on the
// item services.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/ActorWork/ActorWorkRegistration.h"
#include "Application/Lua/Script/Client/Control/Item/EngineItemHost.h"
#include "Application/Lua/Script/Client/Control/Item/ItemBase.h"
#include "Application/Lua/Script/Client/Item/ClientItemBindingSets.h"
#include "Application/Lua/Script/Client/Item/Item.h"
#include "Application/Lua/Script/Client/Item/ItemServices.h"
#include "Application/Lua/Script/Client/ItemQueue/ItemCommandQueue.h"
#include "Application/Lua/Script/Client/ItemQueue/ItemTarget.h"
#include "Application/Lua/Script/Client/Registry/ClientItemIdPool.h"
#include "Application/Lua/Script/Client/Registry/ItemBindSpreadSheetContainer.h"
#include "Application/Lua/Script/Client/Registry/ItemPackageCursor.h"
#include "Application/Lua/Script/Client/Registry/ItemReferenceRegistry.h"
#include "Application/Lua/Script/Client/Registry/SharedItemWorkRegistry.h"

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
    // A kind sheet and an item sheet of the caller's instead of the data
    // sheets' (not owned).
    Group::GroupKindSheet* kinds = nullptr;
    Item::ItemSheetRows* items = nullptr;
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
  // The item manager of a character of the current start (made with its
  // first ask; null for an index without a character control).
  Item::ItemManager* ItemManagerOf(Component::Lua::GameEngine::IndividualIndex index);

  void OnStart(ScriptClient& client) override;
  void OnUpdate() override;
  void OnStopping() override;
  void OnStopped() override;
  bool OnPacket(std::uint16_t opcode, std::uint32_t actorId, std::uint32_t controlledId,
                std::span<const std::uint8_t> body) override;
  bool ChatRowOf(std::uint32_t channel, std::uint16_t& row) const override;
  // The members of the player's first group (the registry's), the player
  // left out; false while stopped.
  bool ListPartyMembers(std::vector<std::uint32_t>& party) const override;
  void NotifyGroup(std::uint32_t value) override;
  void ForgetActor(std::uint32_t actorId) override;
  void FlushActorWork() override;

 private:
  Component::Lua::GameEngine::IndividualIndex LocalPlayer() const;

  // The actor work synchronisers of the current start (none while stopped).
  class WorkSyncMaker final : public WorkSync::ActorWorkSyncMaker {
   public:
    WorkSync::ActorWorkSyncInterface* Make(Component::Lua::GameEngine::LuaGameEngine engine,
                                           Component::Lua::GameEngine::IndividualIndex index,
                                           std::uint8_t mode) override {
      return factory != nullptr ? factory->Make(engine, index, mode) : nullptr;
    }
    ActorWork::ActorWorkSyncFactory* factory = nullptr;
  };

  ItemQueue::ActorItemTarget* TargetOf(Component::Lua::GameEngine::IndividualIndex index);
  void DropGoneCharacters(bool all);

  ScriptClient& client_;
  Settings settings_;
  // The requests leave as the local player's, once there is one.
  Packet::ScriptPacketSender sender_;
  Control::ItemControlServices itemServices_;
  WorkSyncMaker workSyncMaker_;
  std::unique_ptr<Group::GroupKindSheet> groupKindSheet_;
  std::unique_ptr<Control::GroupControls> groupControls_;
  std::unique_ptr<Group::Engine::EngineGroupHost> groupHost_;
  std::unique_ptr<Group::GroupPart> groupPart_;
  // The item part of the current start.
  std::unique_ptr<SharedItemWorkRegistry> normalItems_;
  std::unique_ptr<ItemReferenceRegistry> importantItems_;
  std::unique_ptr<ItemPackageCursor> tradePartner_;
  std::unique_ptr<ClientItemIdPool> itemIds_;
  std::unique_ptr<Item::ClientItemBindingSets> bindingSets_;
  // The spreadsheets item scripts bound, and the item model's view of them.
  std::unique_ptr<ItemBindSpreadSheetContainer> boundSheets_;
  std::unique_ptr<Item::BoundSheetLoads> boundSheetLoads_;
  std::unique_ptr<Item::ItemSheetRows> itemRows_;
  std::unique_ptr<Control::EngineItemHost> itemHost_;
  // Spare items for the managers (items left over may outlive it).
  std::unique_ptr<Item::ItemPools> itemPools_;
  Item::ItemContext itemContext_;
  std::map<Component::Lua::GameEngine::IndividualIndex, std::unique_ptr<ItemQueue::ActorItemTarget>>
      itemTargets_;
  std::unique_ptr<ItemQueue::ItemCommandQueue> itemQueue_;
  std::unique_ptr<ItemQueue::EngineItemTargets> itemDirectory_;
  // The actors' sync work operators until their controls take them.
  std::unique_ptr<ActorWork::ActorWorkOperatorTable> actorWork_;
  std::unique_ptr<ActorWork::ActorWorkSyncFactory> actorWorkFactory_;
};

}  // namespace Application::Lua::Script::Client::Catalog
