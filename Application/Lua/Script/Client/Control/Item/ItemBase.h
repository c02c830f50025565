#pragma once

// The script control of one item: a tentative control named after the item
// (`Item::GetInstanceName`) of the class its sheet row names. It keeps the
// owner's index, the package and the slot, never the item: every method
// finds the owner's manager and looks the item up again, so a committed
// batch changes what the control sees and a slot emptied since answers nil.

#include <cstdint>
#include <functional>

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Control/CommandEventRelationControlBase.h"
#include "Application/Lua/Script/Client/Item/ItemMethods.h"
#include "Component/source/Lua/AutoReleaseTentative.h"
#include "Component/source/Lua/LuaControl.h"

namespace Application::Lua::Script::Client::Control {

// What item controls reach besides the engine (not owned).
struct ItemControlServices {
  // The item manager of an actor; null for an actor without one.
  std::function<Item::ItemManager*(Component::Lua::GameEngine::IndividualIndex)> managerOf;
  // "_bindSpreadSheetData": asks the spreadsheet control to bind the catalog
  // id and registers it with the item-bound sheets; true when it was bound.
  std::function<bool(Component::Lua::GameEngine::LuaControlBase* sheet, std::uint32_t catalogId)> bindSheet;
  Item::ClientItemBindingSets* bindingSets = nullptr;
  // "_updateWork": the item work update request (owner, slot, package).
  std::function<bool(Component::Lua::GameEngine::IndividualIndex owner, std::uint16_t slot,
                     std::uint8_t package)>
      sendWorkUpdate;
  // "_updateItemPackage": the item package update request (character, package).
  std::function<bool(Component::Lua::GameEngine::IndividualIndex owner, std::uint8_t package)>
      sendPackageUpdate;
  // The local player's index, whose manager holds the trade partner's offer.
  std::function<Component::Lua::GameEngine::IndividualIndex()> localPlayer;
  // The ids of client-made items ("_createVirtualItem"), given back when
  // their controls go.
  ClientItemIdPool* clientItemIds = nullptr;
  // Whether the local player's running event is a command whose script
  // function has started: the "ExtendedTemporary" controls are then held by
  // the thread until its calls end, else by the call further out.
  std::function<bool()> commandFunctionRunning;
};

// Who holds an item control made for a script call.
enum class ItemControlHolder : std::uint8_t { kCaller = 0, kCallerOfCaller = 1, kThread = 3 };
ItemControlHolder HolderOf(bool extended, const ItemControlServices* services);

class ItemBase : public ActorBase, public Component::Lua::GameEngine::LuaTentativeControlBase {
 public:
  // The index kind of item controls.
  static constexpr std::uint8_t kItemIndexKind = 10;

  // The services outlive the engine's script calls of one client life.
  explicit ItemBase(const ItemControlServices* services = nullptr) : services_(services) {}

  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new ItemBase(services_); }

  // Tentative-control operations: valid while an owner is set (in package
  // 252 also while the trade partner is known and has a control); the owner
  // is cleared when the engine frees the control's index.
  bool IsInUse(Engine) override { return Item::IsItemControlValid(GetLocation()); }
  // The engine let the control go: a client item goes with it (it lives
  // exactly as long as its control); the owner is cleared.
  void OnIndexFreed(Engine engine) override;
  // A queued event keeps the item by owner, package and slot.
  std::unique_ptr<CommandEventRelationControlBase> CreateCommandEventRelation(Engine engine) override;

  void SetLocation(IndividualIndex owner, std::int32_t package, std::int32_t slot);
  // The location through the owner's manager; no manager once released.
  Item::ItemLocation GetLocation() const;
  IndividualIndex GetOwnerIndex() const { return owner_; }

  // Glue of the script methods.
  void GetCatalogId(const Parameters& p);
  void GetMaxStack(const Parameters& p);
  void IsStackable(const Parameters& p);
  void CountStack(const Parameters& p);
  void IsRare(const Parameters& p);
  void GetPackage(const Parameters& p);
  void GetOwner(const Parameters& p);
  void GetNameIndex(const Parameters& p);
  void BindSpreadSheetData(const Parameters& p);
  void IsLocking(const Parameters& p);
  void GetLockingInfo(const Parameters& p);
  void IsDealing(const Parameters& p);
  void IsAttached(const Parameters& p);
  void GetDealingInfo(const Parameters& p);
  void GetDealingAttached(const Parameters& p);
  void UpdateWork(const Parameters& p);
  void IsTrading(const Parameters& p);

 private:
  const ItemControlServices* services_;
  IndividualIndex owner_ = Component::Lua::GameEngine::kInvalidIndividualIndex;
  std::int32_t package_ = 0;
  std::int32_t slot_ = 0;
  bool hasOwner_ = false;
  // A client item's release runs its scripts on controls of the same name.
  bool releasing_ = false;
};

// The control of the item at the location (made when missing), of the
// item's class, tied to the asking script call (extended: see `HolderOf`);
// null without an item or when the engine has no such class.
ItemBase* CreateItemControl(Component::Lua::GameEngine::LuaGameEngine engine,
                            const Item::ItemLocation& location, bool extended,
                            const ItemControlServices* services = nullptr);
// The same held by nobody but the guard answered (empty without an item).
Component::Lua::GameEngine::AutoReleaseTentative CreateTemporaryItemControl(
    Component::Lua::GameEngine::LuaGameEngine engine, const Item::ItemLocation& location);
// The same for a placed item, named by its own slot.
Component::Lua::GameEngine::AutoReleaseTentative CreateTemporaryItemControl(
    Component::Lua::GameEngine::LuaGameEngine engine, const Item::Item& item);

}  // namespace Application::Lua::Script::Client::Control
