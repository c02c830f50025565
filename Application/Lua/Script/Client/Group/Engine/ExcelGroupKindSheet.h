#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "Application/Lua/Script/Client/Group/GroupKindTable.h"

namespace Component::Excel {
class ExcelModuleInterface;
class ExcelSheet;
}  // namespace Component::Excel

namespace Application::Lua::Script::Client::Group::Engine {

// The "_group" sheet of the data-sheet module, row by row, for the kind
// table.
class ExcelGroupKindSheet final : public GroupKindSheet {
 public:
  explicit ExcelGroupKindSheet(Component::Excel::ExcelModuleInterface* sheets) : sheets_(sheets) {}

  bool Open() override;
  bool IsLoading() const override;
  std::vector<std::pair<std::int32_t, std::int32_t>> RowRanges() const override;
  std::optional<Row> FetchRow(std::int32_t id) override;
  // The module keeps the sheet (other readers may share it); the table only
  // lets go of it.
  void Close() override { sheet_ = nullptr; }

 private:
  Component::Excel::ExcelModuleInterface* sheets_;
  Component::Excel::ExcelSheet* sheet_ = nullptr;
};

}  // namespace Application::Lua::Script::Client::Group::Engine
