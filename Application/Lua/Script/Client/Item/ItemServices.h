#pragma once

// What the item model asks of the rest of the script client: the script
// calls on item and character controls, the item data sheet, the loads of
// spreadsheets bound to catalog ids, and the client's item stores. The
// script client wires the real ones; tests and the fuzz target give doubles.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Lua/Script/Client/Registry/ItemPackageCursor.h"
#include "Application/Lua/Script/Client/Registry/ItemReferenceRegistry.h"
#include "Application/Lua/Script/Client/Registry/SharedItemWorkRegistry.h"
#include "Component/source/Lua/ExecuteScriptListener.h"
#include "Component/source/Lua/IndividualIndex.h"

namespace Application::Lua::Script::Client::Item {

using Component::Lua::GameEngine::IndividualIndex;
class Item;
class ItemManager;
struct ItemPools;

// The script side: item callbacks run on a temporary control of the item,
// the character callbacks on the character's control.
class ItemScriptHost {
 public:
  virtual ~ItemScriptHost() = default;
  // "_onInit", "_onFinalize" or "_onUpdateWork" on the item's control.
  virtual void CallItem(const Item& item, std::string_view function) = 0;
  // "_onUpdateTradingItem" (slot number).
  virtual void CallTradingItem(IndividualIndex control, std::int64_t slotNumber) = 0;
  // "_onUpdateItemPackage" (package number, slot numbers).
  virtual void CallPackageUpdate(IndividualIndex control, std::int64_t packageNumber,
                                 const std::vector<std::int64_t>& slotNumbers) = 0;
  virtual bool HasControl(IndividualIndex index) const = 0;
  // Queues a class script; the listener hears how it ended.
  virtual void ExecuteScript(const std::string& path,
                             Component::Lua::GameEngine::ExecuteScriptListenerInterface* listener) = 0;
  // A load that cannot finish, told to the script error log.
  virtual void Report(std::string_view text) = 0;
};

// One row of the item data sheet "_item".
struct ItemSheetRow {
  std::string classPath;
  std::int32_t maxStack = 0;
  std::uint8_t rare = 0;
};

// The item data sheet as the loaders read it.
class ItemSheetRows {
 public:
  enum class Lookup : std::uint8_t {
    kNotReady,   // the sheet is missing or still loading
    kNoRange,    // no id range holds the catalog id
    kNotLoaded,  // the row of the id is not loaded yet
    kFound,
  };
  virtual ~ItemSheetRows() = default;
  virtual Lookup Find(std::uint32_t catalogId, ItemSheetRow& row) = 0;
};

// The spreadsheets that item scripts bound to catalog ids.
class BoundSheetLoads {
 public:
  virtual ~BoundSheetLoads() = default;
  // True while a bound sheet still loads data for the id.
  virtual bool IsLoading(std::uint32_t catalogId) const = 0;
  // A finalised item lets the bindings of its catalog id go.
  virtual void ReleaseBindings(std::uint32_t catalogId) = 0;
};

// The client core's members the item model uses (not owned).
struct ItemContext {
  ItemScriptHost* host = nullptr;
  ItemSheetRows* sheet = nullptr;
  BoundSheetLoads* boundSheets = nullptr;
  // Normal items share one work entry per unique id.
  SharedItemWorkRegistry* normalStore = nullptr;
  // Important items are counted per unique and catalog id.
  ItemReferenceRegistry* importantStore = nullptr;
  // The trade partner: the owner of package 252, now and before.
  ItemPackageCursor* tradePartner = nullptr;
  IndividualIndex localPlayer = Component::Lua::GameEngine::kInvalidIndividualIndex;
  // The local player's manager, which holds the trade partner's offer.
  std::function<ItemManager*()> localPlayerManager;
  // Spare items to make new ones from; none: every item is allocated.
  ItemPools* pools = nullptr;
};

}  // namespace Application::Lua::Script::Client::Item
