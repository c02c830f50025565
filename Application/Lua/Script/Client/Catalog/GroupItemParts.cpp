#include "Application/Lua/Script/Client/Catalog/GroupItemParts.h"

#include "Application/Lua/Script/Client/Control/Group/GroupBase.h"
#include "Application/Lua/Script/Client/Control/Group/GroupControls.h"
#include "Application/Lua/Script/Client/Group/Engine/EngineGroupHost.h"
#include "Application/Lua/Script/Client/Group/Engine/ExcelGroupKindSheet.h"
#include "Application/Lua/Script/Client/Group/GroupPart.h"

namespace Application::Lua::Script::Client::Catalog {

namespace GE = Component::Lua::GameEngine;

namespace {

constexpr std::uint16_t kGroupBreakup = 323;
constexpr std::uint16_t kGroupSingle = 378;
constexpr std::uint16_t kGroupFirst = 380;
constexpr std::uint16_t kGroupLast = 391;
constexpr std::uint16_t kGroupLate = 395;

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

}  // namespace

GroupItemParts::GroupItemParts(ScriptClient& client, Settings settings)
    : client_(client), settings_(settings) {
  GroupItemParts* self = this;
  client_.GetCatalog().SetPrototype(Yorb::Misc::Utf8String("GroupBaseClass"), [self] {
    return new Control::GroupBase(self->groupPart_ ? &self->groupPart_->Registry() : nullptr);
  });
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
  host.hasElement = [owner](GE::IndividualIndex index) {
    const CoreWork* core = owner->GetCoreWork();
    return core != nullptr && core->HasElement(index);
  };
  host.localPlayer = [this] { return LocalPlayer(); };
  groupHost_ = std::make_unique<Group::Engine::EngineGroupHost>(std::move(host));
  groupPart_ = std::make_unique<Group::GroupPart>(*groupHost_, groupKindSheet_.get(), client.GetEngine());
  groupControls_->SetRegistry(&groupPart_->Registry());
}

void GroupItemParts::OnUpdate() {
  if (!groupPart_) return;
  const GE::IndividualIndex player = LocalPlayer();
  if (player != sender_.GetPlayerIndex()) sender_ = Packet::ScriptPacketSender(settings_.packets, player, 0u);
  groupPart_->Update();
}

void GroupItemParts::OnStopping() {
  if (groupPart_) groupPart_->Shutdown();
}

void GroupItemParts::OnStopped() {
  groupPart_.reset();
  groupHost_.reset();
  groupControls_.reset();
  groupKindSheet_.reset();
}

bool GroupItemParts::OnPacket(std::uint16_t opcode, std::uint32_t actorId, std::uint32_t controlledId,
                              std::span<const std::uint8_t> body) {
  if (!groupPart_ || !IsGroupOpcode(opcode)) return false;
  groupPart_->OnPacket(opcode, actorId, controlledId, body);
  return true;
}

bool GroupItemParts::ChatRowOf(std::uint32_t channel, std::uint16_t& row) const {
  if (!groupPart_) return false;
  row = groupPart_->ChatRowOf(channel);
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
