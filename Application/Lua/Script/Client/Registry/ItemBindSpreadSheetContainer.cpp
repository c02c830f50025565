#include "Application/Lua/Script/Client/Registry/ItemBindSpreadSheetContainer.h"

#include <algorithm>
#include <iterator>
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
  // Its registrations hold nothing any more (and the sheet may be going).
  for (auto it = registrations_.begin(); it != registrations_.end();) {
    std::vector<ItemBindingSheet*>& sheets = it->second;
    sheets.erase(std::remove(sheets.begin(), sheets.end(), &sheet), sheets.end());
    it = sheets.empty() ? registrations_.erase(it) : std::next(it);
  }
}

bool ItemBindSpreadSheetContainer::Register(Component::Lua::GameEngine::LuaGameEngine engine,
                                            std::uint32_t catalogId, ItemBindingSheet& sheet) {
  const auto row = static_cast<std::int32_t>(catalogId);
  if (!sheet.AcceptsItemRow(engine, row)) return false;
  if (sheets_.insert(&sheet).second) sheet.SetLoadedDataDisappearListener(this);
  registrations_[catalogId].push_back(&sheet);
  sheet.BindItemRow(engine, row, true);
  return true;
}

bool ItemBindSpreadSheetContainer::IsLoading(std::uint32_t catalogId) const {
  const auto found = registrations_.find(catalogId);
  if (found == registrations_.end()) return false;
  const auto row = static_cast<std::int32_t>(catalogId);
  return std::any_of(found->second.begin(), found->second.end(),
                     [row](const ItemBindingSheet* sheet) { return sheet->IsItemRowLoading(row); });
}

void ItemBindSpreadSheetContainer::Release(Component::Lua::GameEngine::LuaGameEngine engine,
                                           std::uint32_t catalogId) {
  const auto found = registrations_.find(catalogId);
  if (found == registrations_.end()) return;
  // Unbinding may empty a sheet, which then leaves the registrations from
  // inside this loop: take the list out first and skip sheets that left.
  const std::vector<ItemBindingSheet*> sheets = std::move(found->second);
  registrations_.erase(found);
  for (ItemBindingSheet* sheet : sheets)
    if (sheets_.count(sheet) != 0) sheet->BindItemRow(engine, static_cast<std::int32_t>(catalogId), false);
}

std::size_t ItemBindSpreadSheetContainer::GetRegistrationCount(std::uint32_t catalogId) const {
  const auto found = registrations_.find(catalogId);
  return found != registrations_.end() ? found->second.size() : 0;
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
