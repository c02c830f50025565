#pragma once

#include <map>
#include <memory>

#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "Component/source/Text/Localize/SheetSource.h"

namespace Component::Text::Localize {

// The data-sheet module seen through the text code's narrow sheet view:
// columns are addressed by column id, rows by id, and a row's handle goes
// back to the sheet's cache when the row object is destroyed.
class ExcelSheetSource : public SheetSource {
 public:
  explicit ExcelSheetSource(Excel::ExcelModuleInterface* sheets);
  ~ExcelSheetSource() override;

  Sheet* FindSheet(const Yorb::Misc::Utf8String& name) override;
  int GetLanguage() const override;

 private:
  class SheetView;
  Excel::ExcelModuleInterface* sheets_;
  std::map<Yorb::Misc::Utf8String, std::unique_ptr<SheetView>> views_;
};

}  // namespace Component::Text::Localize
