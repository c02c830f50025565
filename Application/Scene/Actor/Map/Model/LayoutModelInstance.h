#pragma once

// The map drawable's view of a layout library instance: type, id, local
// transform and visibility of the instance, the BG definition's values and
// the BG instance record read through the layout image's checked view. The
// layout, block, binding and material manager are handed in by whoever
// owns them (the application layout and block).

#include <cstdint>

#include "Application/Scene/Actor/Map/Model/ModelPorts.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class ILayoutInstanceObject;
class IBGModelBaseObject;
}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout

namespace Application::Scene::Actor::Map::Model {

class LayoutModelInstance : public IMapModelInstance {
 public:
  using LibraryInstance = YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject;

  explicit LayoutModelInstance(LibraryInstance& instance) : instance_(instance) {}

  void SetLayout(IMapLayoutInfo* layout) { layout_ = layout; }
  void SetBlock(IShareGroupBlock* block) { block_ = block; }
  void SetDrawEnvInterface(Layout::TalmereDrawEnvInterface* binding) { binding_ = binding; }
  void SetMaterialManager(Model::TalmereMaterialManager* manager) { materials_ = manager; }

  // 1 BGChip, 2 BGParts, 14 character, 0 otherwise.
  std::uint32_t GetType() const override;
  const char* GetId() const override;
  Matrix GetLocalMatrix() const override;
  bool IsVisible() const override;
  bool IsUnitOwnerVisible() const override { return true; }
  IMapLayoutInfo* GetLayout() override { return layout_; }
  IShareGroupBlock* GetBlock() override { return block_; }
  std::uint8_t GetModelCategory() const override;
  float GetNearDistance() const override;
  float GetFarDistance() const override;
  std::uint32_t GetSubResourceCount() const override;
  // Empty for other kinds than BGChip and BGParts.
  BgInstanceRecord GetRecord() const override;
  bool KeepsWorldBox() const override { return false; }
  void SetWorldBox(const AABB&) override {}
  AABB GetWorldBox() const override { return AABB{}; }
  Layout::TalmereDrawEnvInterface* GetDrawEnvInterface() override { return binding_; }
  Model::TalmereMaterialManager* GetMaterialManager() override { return materials_; }
  // The layout library's instance it shows.
  LibraryInstance& GetLibraryInstance() const { return instance_; }

 private:
  const YORB::Ulka::Engine::Lay::Parvel::Layout::IBGModelBaseObject* Definition() const;

  LibraryInstance& instance_;
  IMapLayoutInfo* layout_ = nullptr;
  IShareGroupBlock* block_ = nullptr;
  Layout::TalmereDrawEnvInterface* binding_ = nullptr;
  Model::TalmereMaterialManager* materials_ = nullptr;
};

}  // namespace Application::Scene::Actor::Map::Model
