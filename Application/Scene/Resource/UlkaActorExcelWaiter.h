#pragma once

// Waits for rows of one data sheet on behalf of a set event with sheets.

#include <cstdint>

#include "Component/source/Excel/ExcelSheetWaiter.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Excel {
class ExcelSheetInterface;
}

namespace Application::Scene::Actor {

class UlkaActorSetResourceWithExcelEvent;

class UlkaActorExcelWaiter : public Component::Excel::ExcelSheetWaiter {
 public:
  UlkaActorExcelWaiter(UlkaActorSetResourceWithExcelEvent* owner, std::int32_t index, std::int32_t rowCount,
                       const char* sheetName);
  // Stops waiting on its sheet.
  ~UlkaActorExcelWaiter() override;

  // The rows are there: the owner hears of it for this position (with the
  // waiter's user value).
  void OnReady(std::int32_t count, Component::Excel::ExcelEntry** entries, std::int32_t user) override;

  const Yorb::Misc::Utf8String& GetSheetName() const { return sheetName_; }
  Component::Excel::ExcelSheetInterface* GetSheet() const { return sheet_; }
  void SetSheet(Component::Excel::ExcelSheetInterface* sheet) { sheet_ = sheet; }
  std::int32_t GetIndex() const { return index_; }

 private:
  UlkaActorSetResourceWithExcelEvent* owner_;
  Yorb::Misc::Utf8String sheetName_;
  Component::Excel::ExcelSheetInterface* sheet_ = nullptr;
  std::int32_t index_;
};

}  // namespace Application::Scene::Actor
