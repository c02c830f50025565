#include "Application/Lua/Script/Client/Control/Item/ItemBase.h"

#include <optional>

#include "Application/Lua/Script/Client/Control/Item/CommandEventRelationItemBase.h"
#include "Application/Lua/Script/Client/Control/Item/ItemResults.h"
#include "Application/Lua/Script/Client/Item/Item.h"
#include "Application/Lua/Script/Client/Item/ItemPackage.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;
using ItemResults::AppendBoolean;
using ItemResults::AppendControl;
using ItemResults::AppendInteger;
using Yorb::Misc::Utf8String;

namespace {

const GE::ParameterType* Type(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

}  // namespace

ItemControlHolder HolderOf(bool extended, const ItemControlServices* services) {
  if (!extended) return ItemControlHolder::kCaller;
  const bool command =
      services != nullptr && services->commandFunctionRunning && services->commandFunctionRunning();
  return command ? ItemControlHolder::kThread : ItemControlHolder::kCallerOfCaller;
}

ItemBase* CreateItemControl(GE::LuaGameEngine engine, const Item::ItemLocation& location, bool extended,
                            const ItemControlServices* services) {
  const Item::Item* item = Item::ResolveItem(location);
  if (item == nullptr) return nullptr;
  GE::LuaControlBase* made = engine.CreateTentative(
      Utf8String(item->GetInstanceName().c_str()), Utf8String(item->GetFields().classInfo.className.c_str()),
      ItemBase::kItemIndexKind, static_cast<std::uint8_t>(HolderOf(extended, services)),
      item->GetWorkOperator());
  auto* control = dynamic_cast<ItemBase*>(made);
  if (control != nullptr) control->SetLocation(location.owner->GetOwner(), location.package, location.slot);
  return control;
}

GE::AutoReleaseTentative CreateTemporaryItemControl(GE::LuaGameEngine engine,
                                                    const Item::ItemLocation& location) {
  const Item::Item* item = Item::ResolveItem(location);
  if (item == nullptr) return GE::AutoReleaseTentative(nullptr, nullptr);
  GE::AutoReleaseTentative made = engine.CreateTemporaryTentative(
      Utf8String(item->GetInstanceName().c_str()), Utf8String(item->GetFields().classInfo.className.c_str()),
      ItemBase::kItemIndexKind, item->GetWorkOperator());
  if (auto* control = dynamic_cast<ItemBase*>(made.Get()))
    control->SetLocation(location.owner->GetOwner(), location.package, location.slot);
  return made;
}

GE::AutoReleaseTentative CreateTemporaryItemControl(GE::LuaGameEngine engine, const Item::Item& item) {
  GE::AutoReleaseTentative made = engine.CreateTemporaryTentative(
      Utf8String(item.GetInstanceName().c_str()), Utf8String(item.GetFields().classInfo.className.c_str()),
      ItemBase::kItemIndexKind, item.GetWorkOperator());
  auto* control = dynamic_cast<ItemBase*>(made.Get());
  if (control != nullptr && item.GetSlot() != nullptr) {
    const Item::ItemSlot& slot = *item.GetSlot();
    control->SetLocation(slot.GetPackage().GetOwner(), slot.GetPackage().GetId(),
                         static_cast<std::int32_t>(slot.GetIndex()));
  }
  return made;
}

void ItemBase::OnIndexFreed(Engine) {
  if (!hasOwner_ || releasing_) return;
  releasing_ = true;
  const Item::ItemLocation location = GetLocation();
  hasOwner_ = false;
  if (package_ == Item::kClientPackage && services_ != nullptr && services_->clientItemIds != nullptr)
    Item::ReleaseClientItem(location, *services_->clientItemIds);
  // The release's own script calls may have named this control again.
  hasOwner_ = false;
  releasing_ = false;
}

std::unique_ptr<CommandEventRelationControlBase> ItemBase::CreateCommandEventRelation(Engine) {
  return std::make_unique<CommandEventRelationItemBase>(owner_, package_, slot_, services_);
}

void ItemBase::SetLocation(IndividualIndex owner, std::int32_t package, std::int32_t slot) {
  owner_ = owner;
  package_ = package;
  slot_ = slot;
  hasOwner_ = true;
}

Item::ItemLocation ItemBase::GetLocation() const {
  Item::ItemManager* manager =
      hasOwner_ && services_ != nullptr && services_->managerOf ? services_->managerOf(owner_) : nullptr;
  return {manager, package_, slot_};
}

void ItemBase::RegisterMethods(const Context& context) {
  const GE::ParameterType* integer = Type(GE::ParameterIndex::Integer);
  const GE::ParameterType* boolean = Type(GE::ParameterIndex::Boolean);
  const GE::ParameterType* control = Type(GE::ParameterIndex::Control);
  const GE::ParameterType* variable = Type(GE::ParameterIndex::Variable);
  GE::AddMethod<ItemBase>(context, "_getCatalogID", &ItemBase::GetCatalogId, {}, {variable});
  GE::AddMethod<ItemBase>(context, "_getMaxStack", &ItemBase::GetMaxStack, {}, {variable});
  GE::AddMethod<ItemBase>(context, "_isStackable", &ItemBase::IsStackable, {}, {variable});
  GE::AddMethod<ItemBase>(context, "_countStack", &ItemBase::CountStack, {}, {variable});
  GE::AddMethod<ItemBase>(context, "_isRare", &ItemBase::IsRare, {}, {variable});
  GE::AddMethod<ItemBase>(context, "_getPackage", &ItemBase::GetPackage, {}, {variable});
  GE::AddMethod<ItemBase>(context, "_getOwner", &ItemBase::GetOwner, {}, {variable});
  GE::AddMethod<ItemBase>(context, "_getNameIndex", &ItemBase::GetNameIndex, {}, {variable});
  GE::AddMethod<ItemBase>(context, "_bindSpreadSheetData", &ItemBase::BindSpreadSheetData, {control}, {});
  GE::AddMethod<ItemBase>(context, "_isLocking", &ItemBase::IsLocking, {}, {variable});
  GE::AddMethod<ItemBase>(context, "_getLockingInfo", &ItemBase::GetLockingInfo, {integer}, {variable});
  GE::AddMethod<ItemBase>(context, "_isDealing", &ItemBase::IsDealing, {}, {variable});
  GE::AddMethod<ItemBase>(context, "_isAttached", &ItemBase::IsAttached, {}, {variable});
  GE::AddMethod<ItemBase>(context, "_getDealingInfo", &ItemBase::GetDealingInfo, {}, {variable});
  GE::AddMethod<ItemBase>(context, "_getDealingAttached", &ItemBase::GetDealingAttached, {}, {variable});
  GE::AddMethod<ItemBase>(context, "_updateWork", &ItemBase::UpdateWork, {}, {});
  GE::AddMethod<ItemBase>(context, "_isTrading", &ItemBase::IsTrading, {}, {boolean, integer});
}

void ItemBase::GetCatalogId(const Parameters& p) {
  AppendInteger(p, Item::GetCatalogId(GetLocation()));
}
void ItemBase::GetMaxStack(const Parameters& p) {
  AppendInteger(p, Item::GetMaxStack(GetLocation()));
}
void ItemBase::IsStackable(const Parameters& p) {
  AppendBoolean(p, Item::IsStackable(GetLocation()));
}
void ItemBase::CountStack(const Parameters& p) {
  AppendInteger(p, Item::CountStack(GetLocation()));
}
void ItemBase::IsRare(const Parameters& p) {
  AppendBoolean(p, Item::IsRare(GetLocation()));
}
void ItemBase::GetPackage(const Parameters& p) {
  AppendInteger(p, Item::GetPackageNumber(GetLocation()));
}
void ItemBase::GetOwner(const Parameters& p) {
  const std::optional<IndividualIndex> owner = Item::GetOwnerIndex(GetLocation());
  // A trade partner whose control is gone is nil, like a client item.
  AppendControl(p, owner ? p.engine.FindControl(*owner) : nullptr);
}
void ItemBase::GetNameIndex(const Parameters& p) {
  AppendInteger(p, Item::GetNameIndex(GetLocation()));
}

void ItemBase::BindSpreadSheetData(const Parameters& p) {
  const Item::ItemLocation location = GetLocation();
  const std::optional<std::uint32_t> catalogId = Item::BindingCatalogId(location);
  const GE::Variant& sheet = p.arguments.Get(0);
  if (!catalogId || services_ == nullptr || !services_->bindSheet || services_->bindingSets == nullptr ||
      sheet.GetKind() != GE::VariantKind::Control)
    return;
  // A sheet that refuses the key leaves the item unbound.
  if (services_->bindSheet(sheet.GetControl(), *catalogId))
    Item::RecordBinding(location, *catalogId, *services_->bindingSets);
}

void ItemBase::IsLocking(const Parameters& p) {
  AppendBoolean(p, Item::IsLocking(GetLocation()));
}
void ItemBase::GetLockingInfo(const Parameters& p) {
  AppendInteger(p, Item::GetLockingInfo(GetLocation(), p.arguments.GetInteger(0)));
}
void ItemBase::IsDealing(const Parameters& p) {
  AppendBoolean(p, Item::IsDealing(GetLocation()));
}
void ItemBase::IsAttached(const Parameters& p) {
  AppendBoolean(p, Item::IsAttached(GetLocation()));
}
void ItemBase::GetDealingInfo(const Parameters& p) {
  AppendInteger(p, Item::GetDealingInfo(GetLocation()));
}

void ItemBase::GetDealingAttached(const Parameters& p) {
  const Item::DealingAttached attached = Item::GetDealingAttached(GetLocation());
  if (attached.numbers) {
    for (const std::int64_t number : *attached.numbers) GE::ValueAppender::AppendInteger(p.results, number);
    return;
  }
  AppendControl(p, attached.item ? CreateItemControl(p.engine, *attached.item, false, services_) : nullptr);
  GE::ValueAppender::AppendNil(p.results);
  GE::ValueAppender::AppendNil(p.results);
}

void ItemBase::UpdateWork(const Parameters&) {
  if (hasOwner_ && services_ != nullptr && services_->sendWorkUpdate)
    services_->sendWorkUpdate(owner_, static_cast<std::uint16_t>(slot_), static_cast<std::uint8_t>(package_));
}

void ItemBase::IsTrading(const Parameters& p) {
  const auto [trading, value] = Item::IsTrading(GetLocation());
  GE::ValueAppender::AppendBoolean(p.results, trading);
  GE::ValueAppender::AppendInteger(p.results, trading ? value : 0);
}

}  // namespace Application::Lua::Script::Client::Control
