#pragma once

// The item data sheet "_item" of the data-sheet module as the item loaders
// read it: id ranges, and per row the class path (column 0), the max stack
// (column 1) and the rare byte (column 2).

#include <cstdint>

#include "Application/Lua/Script/Client/Item/ItemServices.h"

namespace Component::Excel {
class ExcelModuleInterface;
}  // namespace Component::Excel

namespace Application::Lua::Script::Client::Item::Engine {

inline constexpr char kItemSheetName[] = "_item";

class ExcelItemSheetRows final : public ItemSheetRows {
 public:
  // The module keeps the sheet; it is asked again at every lookup, so a
  // sheet list loaded later is seen.
  explicit ExcelItemSheetRows(Component::Excel::ExcelModuleInterface* sheets) : sheets_(sheets) {}

  Lookup Find(std::uint32_t catalogId, ItemSheetRow& row) override;

 private:
  Component::Excel::ExcelModuleInterface* sheets_;
};

}  // namespace Application::Lua::Script::Client::Item::Engine
