#pragma once

// The custom controls' view of the data sheets: a sheet by name, whether it
// holds a row id, a column's type, and a loaded row visited in place (rows
// arrive asynchronously: a row not loaded yet is visited on a later tick).
// The program's source is the data-sheet module (`ExcelSheetSource`); tests
// and benchmarks use rows in memory.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Component/source/Excel/ExcelEntry.h"

namespace Component::Excel {
class ExcelModuleInterface;
class ExcelSheet;
}  // namespace Component::Excel

namespace Application::Main::ToviInterface::CustomControl {

// One loaded row: the value of a column id, null for a column it lacks.
// Small integer types fill only the value's low bytes.
class SheetRow {
 public:
  virtual ~SheetRow() = default;
  virtual const Component::Excel::ExcelValue* GetColumn(std::uint32_t column) const = 0;

  // The column read as a 32-bit integer (0 when absent).
  std::int32_t GetInt(std::uint32_t column) const {
    const Component::Excel::ExcelValue* value = GetColumn(column);
    return value != nullptr ? value->integer : 0;
  }
};

class SheetRowVisitor {
 public:
  virtual ~SheetRowVisitor() = default;
  virtual void Visit(const SheetRow& row) = 0;
};

class SheetView {
 public:
  virtual ~SheetView() = default;
  // The id lies in one of the sheet's row ranges.
  virtual bool HasRow(std::uint32_t id) const = 0;
  // The column's type code (Component::Excel::ExcelColumnType); 0 for a column
  // the sheet lacks.
  virtual std::uint8_t GetColumnType(std::uint32_t column) const = 0;
  // Visits the row and answers true; false while it is not loaded (the
  // request starts its load) or when the sheet lacks it.
  virtual bool VisitRow(std::uint32_t id, SheetRowVisitor& visitor) = 0;

  // The row visited by a callable; true when it was.
  template <class Fn>
  bool WithRow(std::uint32_t id, Fn&& visit) {
    struct Adapter final : SheetRowVisitor {
      explicit Adapter(Fn& f) : fn(f) {}
      void Visit(const SheetRow& row) override { fn(row); }
      Fn& fn;
    } adapter(visit);
    return VisitRow(id, adapter);
  }
};

class SheetSource {
 public:
  virtual ~SheetSource() = default;
  // The sheet, or null while it is not there (not loaded yet, or unknown).
  virtual SheetView* GetSheet(const std::string& name) = 0;
};

// Sheets of the data-sheet module. Views are kept by sheet name.
class ExcelSheetSource final : public SheetSource {
 public:
  explicit ExcelSheetSource(Component::Excel::ExcelModuleInterface* module);
  ~ExcelSheetSource() override;

  SheetView* GetSheet(const std::string& name) override;
  Component::Excel::ExcelModuleInterface* GetModule() const { return module_; }

 private:
  class View;

  Component::Excel::ExcelModuleInterface* module_;
  std::map<std::string, std::unique_ptr<View>> views_;
};

}  // namespace Application::Main::ToviInterface::CustomControl
