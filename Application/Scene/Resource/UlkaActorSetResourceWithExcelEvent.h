#pragma once

// A set event that also waits for rows of data sheets, and reports once
// everything that was asked for (the resources, each wanted sheet) is there.

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Scene/Resource/UlkaActorSetResourceEvent.h"

namespace Component::Excel {
class ExcelModuleInterface;
class ExcelSheetInterface;
}  // namespace Component::Excel

namespace Application::Scene::Actor {

class UlkaActorExcelWaiter;

// Finds a data sheet by name; null when unknown.
class ISheetSource {
 public:
  virtual ~ISheetSource() = default;
  virtual Component::Excel::ExcelSheetInterface* FindSheet(const Yorb::Misc::Utf8String& name) = 0;
};

// The scene thread's data-sheet module as a sheet source.
class ExcelModuleSheetSource : public ISheetSource {
 public:
  explicit ExcelModuleSheetSource(Component::Excel::ExcelModuleInterface* module) : module_(module) {}
  Component::Excel::ExcelSheetInterface* FindSheet(const Yorb::Misc::Utf8String& name) override;

 private:
  Component::Excel::ExcelModuleInterface* module_;
};

class UlkaActorSetResourceWithExcelEvent : public UlkaActorSetResourceEvent {
 public:
  // Bit 0 stands for the resources, bit i + 1 for sheet i: seven sheets at most.
  static constexpr std::uint8_t kResourcesBit = 0x01;
  static constexpr std::int32_t kMaxSheets = 7;
  static constexpr std::uint8_t kNothingReady = 0xFF;

  UlkaActorSetResourceWithExcelEvent(ActorResourceOwner* owner, std::int32_t resourceCount,
                                     ISheetSource* sheets, std::int32_t sheetCount);
  ~UlkaActorSetResourceWithExcelEvent() override;

  // A waiter for `rowCount` rows of the named sheet in that position (the
  // previous one goes); rowCount 0 leaves the position empty.
  void SetSheetWaiter(std::int32_t index, const char* sheetName, std::int32_t rowCount);
  UlkaActorExcelWaiter* GetSheetWaiter(std::int32_t index) const;
  // Starts waiting for what `mask` names; `user` goes to OnAllReady.
  void Begin(std::uint8_t mask, std::int32_t user);
  void OnSheetRowReady(std::int32_t index, std::int32_t value);
  virtual void OnAllReady(ActorResourceOwner* actor, ResourceNode* const* nodes, std::int32_t count,
                          const std::int32_t* rowValues, std::int32_t user);

  void OnAllResourcesSet(ActorResourceOwner* actor, ResourceNode* const* nodes, std::int32_t count) override;

  std::uint8_t GetWantedMask() const { return wanted_; }
  std::uint8_t GetReadyMask() const { return ready_; }
  std::int32_t GetSheetCount() const { return static_cast<std::int32_t>(waiters_.size()); }

 private:
  void ReportIfComplete();

  ISheetSource* sheets_;
  std::vector<std::unique_ptr<UlkaActorExcelWaiter>> waiters_;
  std::vector<std::int32_t> rowValues_;
  std::uint8_t wanted_ = 0;
  std::uint8_t ready_ = kNothingReady;
  std::int32_t user_ = 0;
  // The last report's nodes, for sheet rows that complete the set later.
  ResourceNode* const* lastNodes_ = nullptr;
  std::int32_t lastCount_ = 0;
};

}  // namespace Application::Scene::Actor
