#pragma once

// Data sheets in memory for the custom controls' readers: rows of integer,
// float or text cells by id, with rows that load on a later look-up.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Application/Main/ToviInterface/CustomControl/SheetSource.h"
#include "Component/source/Excel/ExcelColumnType.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::ToviInterface::CustomControl::test_support {

class MemoryRow final : public SheetRow {
 public:
  const Component::Excel::ExcelValue* GetColumn(std::uint32_t column) const override {
    return column < values.size() ? &values[column] : nullptr;
  }
  std::vector<Component::Excel::ExcelValue> values;
  std::vector<std::unique_ptr<Yorb::Misc::Utf8String>> texts;
};

class MemorySheet final : public SheetView {
 public:
  explicit MemorySheet(std::vector<std::uint8_t> columnTypes = {}) : types(std::move(columnTypes)) {}

  bool HasRow(std::uint32_t id) const override { return rows.count(id) != 0 || late.count(id) != 0; }
  std::uint8_t GetColumnType(std::uint32_t column) const override {
    return column < types.size() ? types[column] : static_cast<std::uint8_t>(Component::Excel::kColumnS32);
  }
  bool VisitRow(std::uint32_t id, SheetRowVisitor& visitor) override {
    ++lookUps;
    if (late.erase(id) != 0) return false;
    const auto found = rows.find(id);
    if (found == rows.end()) return false;
    visitor.Visit(*found->second);
    return true;
  }

  // A row of 32-bit integers.
  void AddInts(std::uint32_t id, const std::vector<std::int32_t>& cells) {
    auto row = std::make_unique<MemoryRow>();
    for (const std::int32_t cell : cells) {
      Component::Excel::ExcelValue value{};
      value.integer = cell;
      row->values.push_back(value);
    }
    rows[id] = std::move(row);
  }
  MemoryRow& Row(std::uint32_t id) { return *rows.at(id); }

  std::vector<std::uint8_t> types;
  std::map<std::uint32_t, std::unique_ptr<MemoryRow>> rows;
  // Rows whose first look-up answers "still loading".
  std::set<std::uint32_t> late;
  std::uint32_t lookUps = 0;
};

class MemorySheets final : public SheetSource {
 public:
  SheetView* GetSheet(const std::string& name) override {
    if (hidden.count(name) != 0) return nullptr;
    const auto found = sheets.find(name);
    return found != sheets.end() ? found->second.get() : nullptr;
  }
  MemorySheet& Add(const std::string& name, std::vector<std::uint8_t> types = {}) {
    auto& sheet = sheets[name];
    sheet = std::make_unique<MemorySheet>(std::move(types));
    return *sheet;
  }
  std::map<std::string, std::unique_ptr<MemorySheet>> sheets;
  std::set<std::string> hidden;
};

}  // namespace Application::Main::ToviInterface::CustomControl::test_support
