#pragma once

// The spreadsheet controls that items bound rows of: a set, listening to
// each control until it reports that it holds no data any more.

#include <cstdint>
#include <set>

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

 private:
  std::set<ItemBindingSheet*> sheets_;
};

}  // namespace Application::Lua::Script::Client
