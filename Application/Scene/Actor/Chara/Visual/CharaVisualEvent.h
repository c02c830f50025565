#pragma once

// The resource event of a character visual: the visual's slots and sheet
// waiters over the resource and data-sheet modules, with file existence
// from the platform's data-file resolution. It is the production form of
// CharaVisualHost.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Chara/Visual/CharaVisualHost.h"
#include "Application/Scene/Resource/UlkaActorSetResourceWithExcelEvent.h"

namespace Application::Scene {
class ActorResourceOwner;
}

namespace Application::Scene::Actor::Chara::Visual {

class CharaVisualEvent : public UlkaActorSetResourceWithExcelEvent, public CharaVisualHost {
 public:
  struct SheetSpec {
    const char* name;
    std::int32_t rows;
  };

  // `sheets` may be null: every sheet then completes at once without rows.
  CharaVisualEvent(ActorResourceOwner* owner, std::int32_t slotCount, ISheetSource* sheets,
                   const std::vector<SheetSpec>& sheetSpecs);
  ~CharaVisualEvent() override;

  void SetListener(CharaVisualPhaseListener* listener) override { listener_ = listener; }
  bool ResolvePath(const std::string& base, const char* extension, std::string& out) override;
  void SetResource(std::int32_t slot, const std::string& path, std::int32_t kind) override;
  void SetRow(std::int32_t sheet, std::int32_t entry, std::int32_t rowId) override;
  void StartLoad(std::uint8_t mask, std::int32_t phase) override;
  void ReleaseFrom(std::int32_t firstSlot) override { UlkaActorSetResourceEvent::ReleaseFrom(firstSlot); }
  ResourceNode* GetNode(std::int32_t slot) const override { return UlkaActorSetResourceEvent::GetNode(slot); }
  bool HasResource(std::int32_t slot) const override { return GetNode(slot) != nullptr; }
  bool ReadActionCode(std::int32_t slot, std::string& out) const override;
  // The cut visual's nodes are named by the digest of their path's last two
  // components (CharaCutVisual::MakeCutResourceName); off by default.
  void SetCutResourceNames(bool on) { cutResourceNames_ = on; }
  bool MakeNodeName(const char* path, char* buffer, std::size_t size) override;

  void OnAllReady(ActorResourceOwner* actor, ResourceNode* const* nodes, std::int32_t count,
                  const std::int32_t* rowValues, std::int32_t user) override;

 private:
  class EntryRow;

  CharaVisualPhaseListener* listener_ = nullptr;
  bool cutResourceNames_ = false;
  std::vector<CharaRowSet> sets_;
  std::vector<std::unique_ptr<EntryRow>> rows_;
};

}  // namespace Application::Scene::Actor::Chara::Visual
