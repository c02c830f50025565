#include "Application/Lua/Script/Client/Control/Item/CharaItemMethods.h"

#include <functional>
#include <memory>
#include <optional>

#include "Application/Lua/Script/Client/Control/Item/CreateClientItemResumeChecker.h"
#include "Application/Lua/Script/Client/Control/Item/ItemResults.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;

namespace {

using Body = void (*)(const ItemControlServices&, Item::ItemManager&, const GE::ExecuteParameters&);

// Runs one body with the calling character's manager; a character without
// one answers nil.
class CharaItemMethod final : public GE::Functor::FunctionHolderInterface {
 public:
  CharaItemMethod(const ItemControlServices* services, Body body) : services_(services), body_(body) {}
  void Execute(GE::LuaObject*, const GE::ExecuteParameters& p) override {
    Item::ItemManager* manager =
        services_ != nullptr && services_->managerOf ? services_->managerOf(p.index) : nullptr;
    if (manager == nullptr) {
      GE::ValueAppender::AppendNil(p.results);
      return;
    }
    body_(*services_, *manager, p);
  }

 private:
  const ItemControlServices* services_;
  Body body_;
};

void AppendItem(const GE::ExecuteParameters& p, const std::optional<Item::ItemLocation>& location,
                bool extended, const ItemControlServices& services) {
  ItemResults::AppendControl(
      p, location ? CreateItemControl(p.engine, *location, extended, &services) : nullptr);
}

template <bool Extended>
void GetItem(const ItemControlServices& services, Item::ItemManager& manager,
             const GE::ExecuteParameters& p) {
  AppendItem(p, Item::FindItem(manager, p.arguments.GetInteger(0), p.arguments.GetInteger(1)), Extended,
             services);
}

template <bool Extended>
void GetEquippingItem(const ItemControlServices& services, Item::ItemManager& manager,
                      const GE::ExecuteParameters& p) {
  AppendItem(p, Item::FindEquippingItem(manager, p.arguments.GetInteger(0)), Extended, services);
}

template <bool Extended>
void GetTradingItem(const ItemControlServices& services, Item::ItemManager& manager,
                    const GE::ExecuteParameters& p) {
  const GE::IndividualIndex player =
      services.localPlayer ? services.localPlayer() : Component::Lua::GameEngine::kInvalidIndividualIndex;
  Item::ItemManager* playerManager = services.managerOf(player);
  AppendItem(p, Item::FindTradingItem(manager, p.index == player, playerManager, p.arguments.GetInteger(0)),
             Extended, services);
}

void GetPackageCapacity(const ItemControlServices&, Item::ItemManager& manager,
                        const GE::ExecuteParameters& p) {
  ItemResults::AppendInteger(p, Item::GetPackageCapacity(manager, p.arguments.GetInteger(0)));
}

void GetPackageFreeSpace(const ItemControlServices&, Item::ItemManager& manager,
                         const GE::ExecuteParameters& p) {
  ItemResults::AppendInteger(p, Item::GetPackageFreeSpace(manager, p.arguments.GetInteger(0)));
}

void HasPackage(const ItemControlServices&, Item::ItemManager& manager, const GE::ExecuteParameters& p) {
  GE::ValueAppender::AppendBoolean(p.results, Item::HasPackage(manager, p.arguments.GetInteger(0)));
}

void UpdatePackage(const ItemControlServices& services, Item::ItemManager&, const GE::ExecuteParameters& p) {
  const std::int64_t number = p.arguments.GetInteger(0);
  if (services.sendPackageUpdate && number >= 1 && number <= 256)
    services.sendPackageUpdate(p.index, static_cast<std::uint8_t>(number - 1));
}

// The item an item control argument names; none for anything else.
std::optional<Item::ItemLocation> NamedItem(const GE::ExecuteParameters& p) {
  const GE::Variant& value = p.arguments.Get(0);
  auto* control =
      value.GetKind() == GE::VariantKind::Control ? dynamic_cast<ItemBase*>(value.GetControl()) : nullptr;
  if (control == nullptr) return std::nullopt;
  return control->GetLocation();
}

void IsLockingItem(const ItemControlServices&, Item::ItemManager&, const GE::ExecuteParameters& p) {
  const std::optional<Item::ItemLocation> location = NamedItem(p);
  const std::optional<bool> locking = location ? Item::IsLocking(*location) : std::nullopt;
  GE::ValueAppender::AppendBoolean(p.results, locking.value_or(false));
}

void IsItemDealing(const ItemControlServices&, Item::ItemManager&, const GE::ExecuteParameters& p) {
  const std::optional<Item::ItemLocation> location = NamedItem(p);
  const std::optional<bool> dealing = location ? Item::IsDealing(*location) : std::nullopt;
  GE::ValueAppender::AppendBoolean(p.results, dealing.value_or(false));
}

// "_createVirtualItem" (catalog id, stack count or nil, name index): the
// calling thread waits for the new client item's control.
template <bool Extended>
void CreateVirtualItem(const ItemControlServices& services, Item::ItemManager& manager,
                       const GE::ExecuteParameters& p) {
  const auto argument = [&p](std::size_t n) -> const GE::Variant* {
    return n < p.arguments.GetCount() ? &p.arguments.Get(n) : nullptr;
  };
  const GE::Variant* stack = argument(1);
  const GE::Variant* name = argument(2);
  const std::int64_t stackCount =
      stack != nullptr && stack->GetKind() == GE::VariantKind::Integer ? stack->GetInteger() : 1;
  const std::int64_t nameIndex =
      name != nullptr && name->GetKind() == GE::VariantKind::Integer ? name->GetInteger() : 0;
  std::unique_ptr<Item::ClientItemCreation> creation =
      services.clientItemIds != nullptr && services.bindingSets != nullptr
          ? Item::ClientItemCreation::Start(manager, *services.clientItemIds, *services.bindingSets,
                                            static_cast<std::uint32_t>(p.arguments.GetInteger(0)),
                                            static_cast<std::uint32_t>(stackCount),
                                            static_cast<std::uint32_t>(nameIndex))
          : nullptr;
  // Package 255 full or the 32 ids in use: nil at once.
  if (creation == nullptr) {
    GE::ValueAppender::AppendNil(p.results);
    return;
  }
  GE::CurrentThread thread = p.thread;
  thread.Wait(new CreateClientItemResumeChecker(p.engine, std::move(creation), Extended, &services));
}

}  // namespace

void RegisterCharaItemMethods(const GE::RegistrationContext& context, const ItemControlServices* services) {
  const GE::ParameterType* integer = &GE::Parameter::Get(GE::ParameterIndex::Integer);
  const GE::ParameterType* control = &GE::Parameter::Get(GE::ParameterIndex::Control);
  const GE::ParameterType* variable = &GE::Parameter::Get(GE::ParameterIndex::Variable);
  struct Entry {
    const char* name;
    Body body;
    GE::ParameterTypeList arguments;
  };
  const Entry entries[] = {
      {"_getItem", &GetItem<false>, {integer, integer}},
      {"_getExtendedTemporaryItem", &GetItem<true>, {integer, integer}},
      {"_getEquippingItem", &GetEquippingItem<false>, {integer}},
      {"_getExtendedTemporaryEquippingItem", &GetEquippingItem<true>, {integer}},
      {"_getItemPackageCapacity", &GetPackageCapacity, {integer}},
      {"_getItemPackageFreeSpace", &GetPackageFreeSpace, {integer}},
      {"_hasItemPackage", &HasPackage, {integer}},
      {"_updateItemPackage", &UpdatePackage, {integer}},
      {"_isLockingItem", &IsLockingItem, {control}},
      {"_isItemDealing", &IsItemDealing, {control}},
      {"_getTradingItem", &GetTradingItem<false>, {integer}},
      {"_getExtendedTemporaryTradingItem", &GetTradingItem<true>, {integer}},
      {"_createVirtualItem", &CreateVirtualItem<false>, {integer, variable}},
      {"_createExtendedTemporaryVirtualItem", &CreateVirtualItem<true>, {integer, variable}},
  };
  for (const Entry& entry : entries)
    GE::AddMethod(context, entry.name, std::make_unique<CharaItemMethod>(services, entry.body),
                  entry.arguments, {variable});
}

}  // namespace Application::Lua::Script::Client::Control
