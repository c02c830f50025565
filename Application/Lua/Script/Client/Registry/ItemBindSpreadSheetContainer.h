#pragma once

// The spreadsheet controls that items bound rows of: a set, listening to
// each control until it reports that it holds no data any more.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Component/source/Lua/LuaGameEngine.h"

namespace Application::Lua::Script::Client {

class RegisteredItem;
class ItemBindingSheet;

// Told by a spreadsheet control when it holds no loaded row and no pending
// key any more.
class SpreadSheetLoadedDataDisappearListenerInterface {
 public:
  virtual ~SpreadSheetLoadedDataDisappearListenerInterface() = default;
  virtual void OnLoadedDataDisappear(ItemBindingSheet& sheet) = 0;
};

// What the container asks of a spreadsheet control; the spreadsheet
// control implements it.
class ItemBindingSheet {
 public:
  virtual ~ItemBindingSheet() = default;
  // Null clears the link.
  virtual void SetLoadedDataDisappearListener(SpreadSheetLoadedDataDisappearListenerInterface* listener) = 0;
  // Binds (true) the row for items.
  virtual void BindItemRow(Component::Lua::GameEngine::LuaGameEngine engine, std::int32_t row, bool bind) = 0;
  virtual void UnbindItem(Component::Lua::GameEngine::LuaGameEngine engine, RegisteredItem& item) = 0;
  virtual bool IsItemBound(const RegisteredItem& item) const = 0;
  // Whether the sheet takes the row (it has it in its ranges).
  virtual bool AcceptsItemRow(Component::Lua::GameEngine::LuaGameEngine, std::int32_t) { return true; }
  // Whether a row bound for items is still on its way.
  virtual bool IsItemRowLoading(std::int32_t) const { return false; }
};

class ItemBindSpreadSheetContainer : public SpreadSheetLoadedDataDisappearListenerInterface {
 public:
  ItemBindSpreadSheetContainer() = default;
  // Clears the listener link of every control still in the set.
  ~ItemBindSpreadSheetContainer() override;
  ItemBindSpreadSheetContainer(const ItemBindSpreadSheetContainer&) = delete;
  ItemBindSpreadSheetContainer& operator=(const ItemBindSpreadSheetContainer&) = delete;

  // Adds the control (listening to it once), then has it bind the row.
  bool Bind(Component::Lua::GameEngine::LuaGameEngine engine, std::int32_t row, ItemBindingSheet& sheet);
  void OnLoadedDataDisappear(ItemBindingSheet& sheet) override;
  void UnbindEverywhere(Component::Lua::GameEngine::LuaGameEngine engine, RegisteredItem& item);
  bool IsBoundNowhere(const RegisteredItem& item) const;
  std::size_t GetSheetCount() const { return sheets_.size(); }

  // The bindings items make by catalog id ("_bindSpreadSheetData"): the
  // sheet binds the id's row (listened to as above) and is kept under the
  // id; true unless the sheet refuses the row.
  bool Register(Component::Lua::GameEngine::LuaGameEngine engine, std::uint32_t catalogId,
                ItemBindingSheet& sheet);
  // True while a sheet registered for the id still loads its row.
  bool IsLoading(std::uint32_t catalogId) const;
  // Every registration of the id lets its row go (an item of the id was
  // finalised).
  void Release(Component::Lua::GameEngine::LuaGameEngine engine, std::uint32_t catalogId);
  // The creation hook of an item of the id; nothing to do.
  void OnItemCreated(std::uint32_t) {}
  std::size_t GetRegistrationCount(std::uint32_t catalogId) const;

 private:
  std::set<ItemBindingSheet*> sheets_;
  std::map<std::uint32_t, std::vector<ItemBindingSheet*>> registrations_;
};

}  // namespace Application::Lua::Script::Client
