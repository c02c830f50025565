#include "Application/Scene/Resource/UlkaActorExcelWaiter.h"

#include "Application/Scene/Resource/UlkaActorSetResourceWithExcelEvent.h"
#include "Component/source/Excel/ExcelSheetInterface.h"

namespace Application::Scene::Actor {

namespace {

constexpr std::int32_t kNoUserValue = 0;

}  // namespace

UlkaActorExcelWaiter::UlkaActorExcelWaiter(UlkaActorSetResourceWithExcelEvent* owner, std::int32_t index,
                                           std::int32_t rowCount, const char* sheetName)
    : ExcelSheetWaiter(rowCount, kNoUserValue),
      owner_(owner),
      sheetName_(sheetName != nullptr ? sheetName : ""),
      index_(index) {}

UlkaActorExcelWaiter::~UlkaActorExcelWaiter() {
  if (sheet_ != nullptr) sheet_->Unwait(this);
}

void UlkaActorExcelWaiter::OnReady(std::int32_t /*count*/, Component::Excel::ExcelEntry** /*entries*/,
                                   std::int32_t user) {
  if (owner_ != nullptr) owner_->OnSheetRowReady(index_, user);
}

}  // namespace Application::Scene::Actor
