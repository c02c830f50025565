#pragma once

// One block of a layout's grid: the instance objects it holds (a reference
// each), its coordinate, its image record and its listeners.

#include <cstdint>
#include <vector>

#include "src/Lay/Parvel/LayoutLibraryInterfaces.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class LayoutBlock : public LayoutMemoryObject, public ILayoutBlock {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.Block";

  LayoutBlock();
  // Releases its instances (last first).
  ~LayoutBlock() override;
  LayoutBlock(const LayoutBlock&) = delete;
  LayoutBlock& operator=(const LayoutBlock&) = delete;

  void BindInstances(ILayoutManager* manager) override;
  LayoutBlockCoordinate GetCoordinate() const override { return coordinate_; }
  void SetCoordinate(const LayoutBlockCoordinate& coordinate) override;
  std::uint32_t GetId() const override { return id_; }
  bool AddInstance(ILayoutInstanceObject* instance) override;
  std::int32_t CountInstancesOfKind(std::int32_t kind) const override;
  std::int32_t GetInstanceCount() const override { return static_cast<std::int32_t>(instances_.size()); }
  ILayoutInstanceObject* GetInstance(std::int32_t index) const override;
  ILayoutInstanceObject* FindInstance(const IInstanceObjectSearch& search) const override;
  ILayoutInstanceObject* FindInstanceByName(const char* name, std::int32_t code) const override;
  ILayoutInstanceObject* FindInstanceOfKindByName(std::int32_t kind, const char* name) const override;
  void CollectInstancesOfKind(std::int32_t kind, std::vector<ILayoutInstanceObject*>& out) const override;
  void CollectInstances(std::vector<ILayoutInstanceObject*>& out) const override;
  void CollectBaseObjects(std::vector<ILayoutBaseObject*>& out, bool flag) const override;
  void CollectUpdatable(std::vector<ILayoutInstanceObject*>& list) const override;
  void AddBlockListener(ILayoutBlockListener* listener) override;
  void RemoveBlockListener(ILayoutBlockListener* listener) override;
  void SetLayout(ILayoutManager* manager) override { manager_ = manager; }
  void Update(const std::int32_t*, bool*) override {}
  void PostUpdate() override;
  void SetRecord(LayoutRecord record) override { record_ = record; }
  LayoutRecord GetRecord() const override { return record_; }
  void Draw(bool) override {}

  ILayoutManager* GetLayoutManager() const { return manager_; }
  std::int32_t GetListenerCount() const { return static_cast<std::int32_t>(listeners_.size()); }
  // Marks the block's instances for a refresh at the next post-update.
  void SetPending() { pending_ = true; }

 private:
  std::uint32_t id_ = 0;
  LayoutBlockCoordinate coordinate_;
  LayoutRecord record_ = nullptr;
  ILayoutManager* manager_ = nullptr;
  bool pending_ = false;
  std::vector<ILayoutInstanceObject*> instances_;
  std::vector<ILayoutBlockListener*> listeners_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace YORB::Ulka::Engine::Lay::Parvel {
using Layout::LayoutBlock;
}
