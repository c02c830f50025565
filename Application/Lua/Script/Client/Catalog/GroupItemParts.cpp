#include "Application/Lua/Script/Client/Catalog/GroupItemParts.h"

#include "Application/Lua/Script/Client/ActorWork/ActorWorkPacketSender.h"
#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/Control/Group/ActorGroupLookups.h"
#include "Application/Lua/Script/Client/Control/Group/GroupBase.h"
#include "Application/Lua/Script/Client/Control/Group/GroupControls.h"
#include "Application/Lua/Script/Client/Control/Item/CharaItemMethods.h"
#include "Application/Lua/Script/Client/Control/Player/MyPlayer.h"
#include "Application/Lua/Script/Client/Event/EventCodes.h"
#include "Application/Lua/Script/Client/Group/Engine/EngineGroupHost.h"
#include "Application/Lua/Script/Client/Group/Engine/ExcelGroupKindSheet.h"
#include "Application/Lua/Script/Client/Group/GroupPart.h"
#include "Application/Lua/Script/Client/Item/Engine/ExcelItemSheetRows.h"
#include "Application/Lua/Script/Client/Item/ItemBatchAssembler.h"

namespace Application::Lua::Script::Client::Catalog {

namespace GE = Component::Lua::GameEngine;

namespace {

constexpr std::uint16_t kGroupBreakup = 323;
constexpr std::uint16_t kGroupSingle = 378;
constexpr std::uint16_t kGroupFirst = 380;
constexpr std::uint16_t kGroupLast = 391;
constexpr std::uint16_t kGroupLate = 395;

// An item sheet the caller keeps, behind the owned slot.
class BorrowedItemRows final : public Item::ItemSheetRows {
 public:
  explicit BorrowedItemRows(Item::ItemSheetRows& inner) : inner_(inner) {}
  Lookup Find(std::uint32_t catalogId, Item::ItemSheetRow& row) override {
    return inner_.Find(catalogId, row);
  }

 private:
  Item::ItemSheetRows& inner_;
};

// A kind sheet the caller keeps, behind the owned slot.
class BorrowedKindSheet final : public Group::GroupKindSheet {
 public:
  explicit BorrowedKindSheet(Group::GroupKindSheet& inner) : inner_(inner) {}
  bool Open() override { return inner_.Open(); }
  bool IsLoading() const override { return inner_.IsLoading(); }
  std::vector<std::pair<std::int32_t, std::int32_t>> RowRanges() const override { return inner_.RowRanges(); }
  std::optional<Row> FetchRow(std::int32_t id) override { return inner_.FetchRow(id); }
  void Close() override { inner_.Close(); }

 private:
  Group::GroupKindSheet& inner_;
};

// The item model's view of the bound spreadsheets: loads by catalog id,
// released when an item of the id is finalised.
class ContainerSheetLoads final : public Item::BoundSheetLoads {
 public:
  ContainerSheetLoads(GE::LuaGameEngine engine, ItemBindSpreadSheetContainer& container)
      : engine_(engine), container_(container) {}
  bool IsLoading(std::uint32_t catalogId) const override { return container_.IsLoading(catalogId); }
  void ReleaseBindings(std::uint32_t catalogId) override { container_.Release(engine_, catalogId); }

 private:
  GE::LuaGameEngine engine_;
  ItemBindSpreadSheetContainer& container_;
};

}  // namespace

GroupItemParts::GroupItemParts(ScriptClient& client, Settings settings)
    : client_(client), settings_(settings) {
  GroupItemParts* self = this;
  client_.GetCatalog().SetPrototype(Yorb::Misc::Utf8String("GroupBaseClass"), [self] {
    return new Control::GroupBase(self->groupPart_ ? &self->groupPart_->Registry() : nullptr);
  });
  itemServices_.managerOf = [self](GE::IndividualIndex index) { return self->ItemManagerOf(index); };
  itemServices_.sendWorkUpdate = [self](GE::IndividualIndex owner, std::uint16_t slot, std::uint8_t package) {
    return self->sender_.SendItemValueRequest(owner, slot, package);
  };
  itemServices_.sendPackageUpdate = [self](GE::IndividualIndex owner, std::uint8_t package) {
    return self->sender_.SendItemRequest(owner, package);
  };
  itemServices_.localPlayer = [self] { return self->LocalPlayer(); };
  itemServices_.commandFunctionRunning = [self] {
    const GE::LuaGameEngine engine = self->client_.GetEngine();
    const auto* player = engine.IsValid()
                             ? dynamic_cast<const Control::MyPlayer*>(engine.FindControl(self->LocalPlayer()))
                             : nullptr;
    const Event::PlayerManager* events = player != nullptr ? player->GetPlayerManager() : nullptr;
    const Event::ExecutionEventBase* running = events != nullptr ? events->GetRunning() : nullptr;
    return running != nullptr && running->IsKind(Event::kCommand) && running->IsServerFunctionRunning();
  };
  itemServices_.bindSheet = [self](GE::LuaControlBase* sheet, std::uint32_t catalogId) {
    auto* binding = dynamic_cast<ItemBindingSheet*>(sheet);
    return binding != nullptr && self->boundSheets_ != nullptr &&
           self->boundSheets_->Register(self->client_.GetEngine(), catalogId, *binding);
  };
  const Control::ItemControlServices* items = &itemServices_;
  client_.GetCatalog().SetPrototype(Yorb::Misc::Utf8String("ItemBaseClass"),
                                    [items] { return new Control::ItemBase(items); });
  // The character's item methods, and its group lookups over the registry
  // of the start that defines the class.
  client_.SetCharaMoreMethods([items, self](const GE::RegistrationContext& context) {
    Control::RegisterCharaItemMethods(context, items);
    Control::RegisterActorGroupMethods(context, self->GetGroupRegistry());
  });
  client_.SetWorkSyncMaker(&workSyncMaker_);
}

GroupItemParts::~GroupItemParts() = default;

Groups::GroupRegistry* GroupItemParts::GetGroupRegistry() const {
  return groupPart_ ? &groupPart_->Registry() : nullptr;
}

bool GroupItemParts::IsGroupOpcode(std::uint16_t opcode) {
  return opcode == kGroupBreakup || opcode == kGroupSingle ||
         (opcode >= kGroupFirst && opcode <= kGroupLast) || opcode == kGroupLate;
}

GE::IndividualIndex GroupItemParts::LocalPlayer() const {
  const CoreWork* core = client_.GetCoreWork();
  return core != nullptr && client_.IsPlayerReady() ? core->GetPlayerIndex() : GE::kInvalidIndividualIndex;
}

void GroupItemParts::OnStart(ScriptClient& client) {
  if (settings_.kinds != nullptr)
    groupKindSheet_ = std::make_unique<BorrowedKindSheet>(*settings_.kinds);
  else
    groupKindSheet_ = std::make_unique<Group::Engine::ExcelGroupKindSheet>(settings_.sheets);
  groupControls_ = std::make_unique<Control::GroupControls>();
  sender_ = Packet::ScriptPacketSender(settings_.packets, GE::kInvalidIndividualIndex, 0u);
  Group::Engine::EngineGroupHost::Settings host;
  host.engine = client.GetEngine();
  host.names = client.GetDisplayNameResolver();
  host.sender = &sender_;
  host.starter = groupControls_.get();
  ScriptClient* owner = &client;
  const auto hasElement = [owner](GE::IndividualIndex index) {
    const CoreWork* core = owner->GetCoreWork();
    return core != nullptr && core->HasElement(index);
  };
  host.hasElement = hasElement;
  host.localPlayer = [this] { return LocalPlayer(); };
  groupHost_ = std::make_unique<Group::Engine::EngineGroupHost>(std::move(host));
  groupPart_ = std::make_unique<Group::GroupPart>(*groupHost_, groupKindSheet_.get(), client.GetEngine());
  groupControls_->SetRegistry(&groupPart_->Registry());

  const GE::LuaGameEngine engine = client.GetEngine();
  normalItems_ = std::make_unique<SharedItemWorkRegistry>(engine);
  importantItems_ = std::make_unique<ItemReferenceRegistry>(engine);
  tradePartner_ = std::make_unique<ItemPackageCursor>();
  itemIds_ = std::make_unique<ClientItemIdPool>();
  bindingSets_ = std::make_unique<Item::ClientItemBindingSets>();
  boundSheets_ = std::make_unique<ItemBindSpreadSheetContainer>();
  boundSheetLoads_ = std::make_unique<ContainerSheetLoads>(engine, *boundSheets_);
  if (settings_.items != nullptr)
    itemRows_ = std::make_unique<BorrowedItemRows>(*settings_.items);
  else
    itemRows_ = std::make_unique<Item::Engine::ExcelItemSheetRows>(settings_.sheets);
  itemHost_ = std::make_unique<Control::EngineItemHost>(engine);
  itemPools_ = std::make_unique<Item::ItemPools>();
  itemContext_ = Item::ItemContext();
  itemContext_.pools = itemPools_.get();
  itemContext_.host = itemHost_.get();
  itemContext_.sheet = itemRows_.get();
  itemContext_.normalStore = normalItems_.get();
  itemContext_.importantStore = importantItems_.get();
  itemContext_.tradePartner = tradePartner_.get();
  itemContext_.boundSheets = boundSheetLoads_.get();
  itemContext_.localPlayer = GE::kInvalidIndividualIndex;
  itemContext_.localPlayerManager = [this] { return ItemManagerOf(LocalPlayer()); };
  itemServices_.bindingSets = bindingSets_.get();
  itemServices_.clientItemIds = itemIds_.get();
  itemQueue_ = std::make_unique<ItemQueue::ItemCommandQueue>([this] { return LocalPlayer(); });
  itemDirectory_ = std::make_unique<ItemQueue::EngineItemTargets>(
      engine, [this](GE::IndividualIndex index) -> ItemQueue::ItemTarget* { return TargetOf(index); },
      hasElement);
  actorWork_ = std::make_unique<ActorWork::ActorWorkOperatorTable>();
  actorWorkFactory_ = std::make_unique<ActorWork::ActorWorkSyncFactory>(
      *actorWork_, ActorWork::BindActorWorkRequests([this] { return &sender_; }),
      &client.GetWorkUpdateQueue());
  workSyncMaker_.factory = actorWorkFactory_.get();
}

ItemQueue::ActorItemTarget* GroupItemParts::TargetOf(GE::IndividualIndex index) {
  if (itemQueue_ == nullptr || index == GE::kInvalidIndividualIndex) return nullptr;
  if (auto it = itemTargets_.find(index); it != itemTargets_.end()) return it->second.get();
  // A character control takes items; its manager is made with the first ask.
  if (dynamic_cast<Chara::CharaBase*>(client_.GetEngine().FindControl(index)) == nullptr) return nullptr;
  auto made = std::make_unique<ItemQueue::ActorItemTarget>(itemContext_, index);
  ItemQueue::ActorItemTarget* target = made.get();
  itemTargets_.emplace(index, std::move(made));
  return target;
}

Item::ItemManager* GroupItemParts::ItemManagerOf(GE::IndividualIndex index) {
  ItemQueue::ActorItemTarget* target = TargetOf(index);
  return target != nullptr ? &target->GetManager() : nullptr;
}

void GroupItemParts::DropGoneCharacters(bool all) {
  const GE::LuaGameEngine engine = client_.GetEngine();
  for (auto it = itemTargets_.begin(); it != itemTargets_.end();) {
    if (!all && engine.IsValid() && engine.FindControl(it->first) != nullptr) {
      ++it;
      continue;
    }
    // The character's items finalise with it.
    it->second->GetManager().OnOwnerFinalize(it->first);
    if (itemQueue_ != nullptr) itemQueue_->RemoveActor(it->first);
    it = itemTargets_.erase(it);
  }
}

void GroupItemParts::OnUpdate() {
  if (!groupPart_) return;
  const GE::IndividualIndex player = LocalPlayer();
  if (player != sender_.GetPlayerIndex()) sender_ = Packet::ScriptPacketSender(settings_.packets, player, 0u);
  itemContext_.localPlayer = player;
  groupPart_->Update();
  DropGoneCharacters(false);
  itemQueue_->Update(*itemDirectory_);
  for (auto& [index, target] : itemTargets_) {
    if (target->IsRunning()) target->Update();
  }
}

void GroupItemParts::OnStopping() {
  if (groupPart_) groupPart_->Shutdown();
  DropGoneCharacters(true);
}

void GroupItemParts::OnStopped() {
  workSyncMaker_.factory = nullptr;
  actorWorkFactory_.reset();
  actorWork_.reset();
  itemDirectory_.reset();
  itemQueue_.reset();
  itemTargets_.clear();
  itemServices_.bindingSets = nullptr;
  itemServices_.clientItemIds = nullptr;
  itemContext_ = Item::ItemContext();
  itemPools_.reset();
  itemHost_.reset();
  itemRows_.reset();
  boundSheetLoads_.reset();
  boundSheets_.reset();
  bindingSets_.reset();
  itemIds_.reset();
  tradePartner_.reset();
  importantItems_.reset();
  normalItems_.reset();
  groupPart_.reset();
  groupHost_.reset();
  groupControls_.reset();
  groupKindSheet_.reset();
}

bool GroupItemParts::OnPacket(std::uint16_t opcode, std::uint32_t actorId, std::uint32_t controlledId,
                              std::span<const std::uint8_t> body) {
  if (itemQueue_ != nullptr && Item::ItemBatchAssembler::IsItemMessage(opcode)) {
    itemQueue_->Receive(actorId, opcode, body);
    return true;
  }
  if (!groupPart_ || !IsGroupOpcode(opcode)) return false;
  groupPart_->OnPacket(opcode, actorId, controlledId, body);
  return true;
}

bool GroupItemParts::ChatRowOf(std::uint32_t channel, std::uint16_t& row) const {
  if (!groupPart_) return false;
  row = groupPart_->ChatRowOf(channel);
  return true;
}

bool GroupItemParts::ListPartyMembers(std::vector<std::uint32_t>& party) const {
  const Groups::GroupRegistry* registry = GetGroupRegistry();
  if (registry == nullptr) return false;
  // The registry lists actor indexes, which are the members' actor ids.
  std::vector<Component::Lua::GameEngine::IndividualIndex> members;
  registry->GetFirstGroupMembers(members);
  party.assign(members.begin(), members.end());
  return true;
}

void GroupItemParts::NotifyGroup(std::uint32_t value) {
  if (groupPart_) groupPart_->Notify(value);
}

void GroupItemParts::ForgetActor(std::uint32_t actorId) {
  if (groupPart_) groupPart_->ForgetActor(actorId);
}

void GroupItemParts::FlushActorWork() {
  if (groupPart_) groupPart_->Flush();
}

}  // namespace Application::Lua::Script::Client::Catalog
