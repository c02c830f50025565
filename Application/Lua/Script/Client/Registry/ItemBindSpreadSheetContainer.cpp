#include "Application/Lua/Script/Client/Registry/ItemBindSpreadSheetContainer.h"

#include <vector>

namespace Application::Lua::Script::Client {

ItemBindSpreadSheetContainer::~ItemBindSpreadSheetContainer() {
  for (ItemBindingSheet* sheet : sheets_) sheet->SetLoadedDataDisappearListener(nullptr);
}

bool ItemBindSpreadSheetContainer::Bind(Component::Lua::GameEngine::LuaGameEngine engine, std::int32_t row,
                                        ItemBindingSheet& sheet) {
  if (sheets_.insert(&sheet).second) sheet.SetLoadedDataDisappearListener(this);
  sheet.BindItemRow(engine, row, true);
  return true;
}

void ItemBindSpreadSheetContainer::OnLoadedDataDisappear(ItemBindingSheet& sheet) {
  sheet.SetLoadedDataDisappearListener(nullptr);
  sheets_.erase(&sheet);
}

void ItemBindSpreadSheetContainer::UnbindEverywhere(Component::Lua::GameEngine::LuaGameEngine engine,
                                                    RegisteredItem& item) {
  // An unbind may empty a control, which then leaves the set from inside
  // this loop: walk a copy, skipping controls that left meanwhile.
  const std::vector<ItemBindingSheet*> sheets(sheets_.begin(), sheets_.end());
  for (ItemBindingSheet* sheet : sheets)
    if (sheets_.count(sheet) != 0) sheet->UnbindItem(engine, item);
}

bool ItemBindSpreadSheetContainer::IsBoundNowhere(const RegisteredItem& item) const {
  for (const ItemBindingSheet* sheet : sheets_)
    if (sheet->IsItemBound(item)) return false;
  return true;
}

}  // namespace Application::Lua::Script::Client
