#include "Application/Main/ToviInterface/CustomControl/SheetSource.h"

#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Excel/ExcelSheet.h"

namespace Application::Main::ToviInterface::CustomControl {

namespace {

class ExcelRowView final : public SheetRow {
 public:
  explicit ExcelRowView(const Component::Excel::ExcelEntry& entry) : entry_(entry) {}
  const Component::Excel::ExcelValue* GetColumn(std::uint32_t column) const override {
    return entry_.GetColumn(column);
  }

 private:
  const Component::Excel::ExcelEntry& entry_;
};

}  // namespace

class ExcelSheetSource::View final : public SheetView {
 public:
  explicit View(Component::Excel::ExcelSheet& sheet) : sheet_(&sheet) {}

  bool HasRow(std::uint32_t id) const override { return sheet_->IsEnabled(id); }
  std::uint8_t GetColumnType(std::uint32_t column) const override {
    return sheet_->HasColumn(column) ? sheet_->GetColumnType(column) : 0;
  }
  bool VisitRow(std::uint32_t id, SheetRowVisitor& visitor) override {
    Component::Excel::ExcelHandle* handle = sheet_->GetEntry(id);
    if (handle == nullptr) {
      return false;
    }
    const Component::Excel::ExcelEntry* entry = handle->GetValue();
    const bool loaded = entry != nullptr && entry->IsLoaded();
    if (loaded) {
      visitor.Visit(ExcelRowView(*entry));
    }
    handle->Release();
    return loaded;
  }
  void Rebind(Component::Excel::ExcelSheet& sheet) { sheet_ = &sheet; }

 private:
  Component::Excel::ExcelSheet* sheet_;
};

ExcelSheetSource::ExcelSheetSource(Component::Excel::ExcelModuleInterface* module) : module_(module) {}

ExcelSheetSource::~ExcelSheetSource() = default;

SheetView* ExcelSheetSource::GetSheet(const std::string& name) {
  if (module_ == nullptr) {
    return nullptr;
  }
  Component::Excel::ExcelSheet* sheet = module_->GetSheet(Yorb::Misc::Utf8String(name.c_str()));
  if (sheet == nullptr) {
    return nullptr;
  }
  std::unique_ptr<View>& view = views_[name];
  if (view == nullptr) {
    view = std::make_unique<View>(*sheet);
  } else {
    // The module may have made the sheet again (a language change).
    view->Rebind(*sheet);
  }
  return view.get();
}

}  // namespace Application::Main::ToviInterface::CustomControl
