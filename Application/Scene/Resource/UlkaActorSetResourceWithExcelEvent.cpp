#include "Application/Scene/Resource/UlkaActorSetResourceWithExcelEvent.h"

#include "Application/Scene/Resource/UlkaActorExcelWaiter.h"
#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Excel/ExcelSheet.h"

namespace Application::Scene::Actor {

namespace {

std::uint8_t SheetBit(std::int32_t index) {
  return static_cast<std::uint8_t>(2u << index);
}

}  // namespace

Component::Excel::ExcelSheetInterface* ExcelModuleSheetSource::FindSheet(const Yorb::Misc::Utf8String& name) {
  return module_ != nullptr ? module_->GetSheet(name) : nullptr;
}

UlkaActorSetResourceWithExcelEvent::UlkaActorSetResourceWithExcelEvent(ActorResourceOwner* owner,
                                                                       std::int32_t resourceCount,
                                                                       ISheetSource* sheets,
                                                                       std::int32_t sheetCount)
    : UlkaActorSetResourceEvent(owner, resourceCount),
      sheets_(sheets),
      waiters_(
          static_cast<std::size_t>(sheetCount < 0 ? 0 : (sheetCount > kMaxSheets ? kMaxSheets : sheetCount))),
      rowValues_(waiters_.size(), 0) {}

UlkaActorSetResourceWithExcelEvent::~UlkaActorSetResourceWithExcelEvent() = default;

void UlkaActorSetResourceWithExcelEvent::SetSheetWaiter(std::int32_t index, const char* sheetName,
                                                        std::int32_t rowCount) {
  if (index < 0 || index >= GetSheetCount()) return;
  std::unique_ptr<UlkaActorExcelWaiter>& slot = waiters_[static_cast<std::size_t>(index)];
  slot.reset();
  if (rowCount != 0) slot = std::make_unique<UlkaActorExcelWaiter>(this, index, rowCount, sheetName);
}

UlkaActorExcelWaiter* UlkaActorSetResourceWithExcelEvent::GetSheetWaiter(std::int32_t index) const {
  return index >= 0 && index < GetSheetCount() ? waiters_[static_cast<std::size_t>(index)].get() : nullptr;
}

void UlkaActorSetResourceWithExcelEvent::Begin(std::uint8_t mask, std::int32_t user) {
  wanted_ = mask;
  ready_ = 0;
  user_ = user;
  if ((mask & kResourcesBit) != 0) Commit();
  for (std::int32_t i = 0; i < GetSheetCount(); ++i) {
    if ((mask & SheetBit(i)) == 0) continue;
    UlkaActorExcelWaiter* waiter = waiters_[static_cast<std::size_t>(i)].get();
    // A sheet bit without a waiter counts as there, so that the report
    // still comes.
    if (waiter == nullptr) {
      OnSheetRowReady(i, 0);
      continue;
    }
    if (waiter->GetSheet() == nullptr && sheets_ != nullptr)
      waiter->SetSheet(sheets_->FindSheet(waiter->GetSheetName()));
    Component::Excel::ExcelSheetInterface* sheet = waiter->GetSheet();
    if (sheet != nullptr && sheet->Wait(waiter)) continue;
    OnSheetRowReady(i, 0);
  }
}

void UlkaActorSetResourceWithExcelEvent::OnSheetRowReady(std::int32_t index, std::int32_t value) {
  if (index < 0 || index >= GetSheetCount()) return;
  ready_ = static_cast<std::uint8_t>(ready_ | SheetBit(index));
  rowValues_[static_cast<std::size_t>(index)] = value;
  ReportIfComplete();
}

void UlkaActorSetResourceWithExcelEvent::OnAllResourcesSet(ActorResourceOwner* /*actor*/,
                                                           ResourceNode* const* nodes, std::int32_t count) {
  lastNodes_ = nodes;
  lastCount_ = count;
  ready_ = static_cast<std::uint8_t>(ready_ | kResourcesBit);
  ReportIfComplete();
}

void UlkaActorSetResourceWithExcelEvent::ReportIfComplete() {
  if (ready_ != wanted_) return;
  OnAllReady(GetOwner(), lastNodes_, lastCount_, rowValues_.data(), user_);
}

void UlkaActorSetResourceWithExcelEvent::OnAllReady(ActorResourceOwner* /*actor*/,
                                                    ResourceNode* const* /*nodes*/, std::int32_t /*count*/,
                                                    const std::int32_t* /*rowValues*/,
                                                    std::int32_t /*user*/) {}

}  // namespace Application::Scene::Actor
