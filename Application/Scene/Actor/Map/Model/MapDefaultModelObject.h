#pragma once

// The drawable of a map's background models: for each BGChip or BGParts
// instance it creates a background actor that owns the renderer model, or
// draws the instance as one slot of a model shared by a group of instances.
// Transforms, visibility, draw flags, draw environments and motions go to
// that model; the model is registered with the weather, the layout's
// material manager and the renderer's static bounding-box tree.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Application/Scene/Actor/Map/Model/BgModelActor.h"
#include "Application/Scene/Actor/Map/Model/MaterialPorts.h"
#include "Application/Scene/Actor/Map/Model/ModelPorts.h"
#include "Application/Scene/Actor/Map/Model/TalmereMaterialManager.h"
#include "src/Lay/Interfaces/ILayoutDisplayManager.h"
#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace Application::Scene::Actor::Map::Model {

// The draw layer of a model category.
struct DrawLayerChoice {
  const char* name;
  std::int32_t subPriority;
};
// Categories 2-5 "SKY", 6-9 "BGLOW", 10-13 "BG", 14-17 "WATER" (sub-priority
// 3 for the first code of a group down to 0); any other by the layout kind.
DrawLayerChoice SelectDrawLayer(std::uint8_t category, std::int32_t layoutKind);

class LayDefaultModelObject : public YORB::Ulka::Engine::Lay::Parvel::LayoutMemoryObject,
                              public YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindModelDrawable,
                              public IBgActorListener,
                              public Model::IMaterialDrawable {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Disp";
  static constexpr std::uint8_t kFlagVisible = 0x01;
  static constexpr std::uint8_t kFlagBgLayer = 0x02;
  static constexpr std::int32_t kActorKindBgObj = 20;
  static constexpr std::int32_t kActorKindBgPlate = 21;
  static constexpr std::int32_t kActorKindOther = 11;
  static constexpr std::uint32_t kTypeBGChip = 1;
  static constexpr std::uint32_t kTypeBGParts = 2;

  explicit LayDefaultModelObject(IMapModelHost& host);
  ~LayDefaultModelObject() override;
  LayDefaultModelObject(const LayDefaultModelObject&) = delete;
  LayDefaultModelObject& operator=(const LayDefaultModelObject&) = delete;

  // Binds the drawable to an instance: own actor, share-group member, or
  // nothing (false) when the model is missing, disabled or cannot be made.
  bool Setup(ResourceNode* model, IMapModelInstance* instance, const Matrix& parent);
  void Release();
  void Activate() override;
  void SetWorldMatrix(const Matrix& world) override;
  Matrix GetWorldMatrix() const { return world_.ToMatrix(); }
  const CompactTransform& GetWorldTransform() const { return world_; }
  bool GetWorldBoundingBox(AABB& box) const;
  bool GetLocalBoundingBox(AABB& box) const;
  bool IsVisible() const override;
  void SetVisible(bool visible) override;
  void HideCounted(bool hide);
  // Shows or hides the part placement of that name alone (its slot); without
  // a name on a model without placements, the whole drawable.
  void SetPartVisible(bool visible, const char* name);

  DrawEnv* GetDrawEnvironment() const;
  void SetDrawEnvironment(DrawEnv* environment, std::int32_t, std::int32_t, float);
  void SetDrawFlag(std::uint32_t index, bool on) override;  // flags 1 to 6; flag 6 does nothing here
  void SetDrawGroup(std::uint8_t group) override;
  void SetOptionalMode(std::uint8_t mode) override;
  void SetLightSet(LightSet* lightSet);
  bool SetModelInstanceFlag(const char* name, bool on);
  bool SetDrawItemFlag(bool on);

  // Motions.
  bool IsValidMotionIndex(std::int32_t index) const { return index >= 0; }
  std::int32_t AddMotion(ResourceNode* node);
  bool RemoveMotion(std::int32_t index);
  void ReleaseMotions();
  std::uint32_t GetMotionCount() const { return static_cast<std::uint32_t>(motions_.size()); }
  std::int32_t GetMotionIndex(std::uint32_t position) const;
  std::int32_t FindMotion(std::uint32_t typeCode, const ResourceKey& key) const;
  void StartMotion(std::int32_t index, std::uint32_t blend) override;
  void StopMotion(std::int32_t index);
  void StopAllMotions() override;
  // A negative frame moves the motion to its end.
  void SetMotionFrame(std::int32_t index, float frame);
  float GetMotionFrame(std::int32_t index) const;
  std::int32_t GetMotionValue(std::int32_t index) const;
  void SetMotionValue(std::int32_t index, std::int32_t value);
  void SetMotionSpeed(float speed);
  // The own actor's value; 0 without an own actor.
  std::int32_t GetActorValue() const;

  // Other parts' access.
  IMapModel* GetModelObject(bool allowShared) const;
  IMapModelInstance* GetInstance() const { return instance_; }
  Layout::TalmereDrawEnvInterface* GetDrawEnvInterface() const;
  BgModelActor* GetOwnActor() const { return ownActor_; }
  BgModelActor* GetSharedActor() const { return sharedActor_; }
  std::int32_t GetShareIndex() const { return shareIndex_; }
  std::uint8_t GetFlags() const { return flags_; }
  std::int32_t GetHideCounter() const { return hideCounter_; }
  // The five group names of the material manager.
  Model::TalmereMaterialManager::GroupNames GetMaterialGroupNames() const;
  // The block's share group has set up its instance array: fill this member's slot.
  void OnShareGroupReady();

  // IBgActorListener
  void OnActorReleased(BgModelActor* actor) override;

  // Layout library side.
  void Setup(ResourceNode* model, YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* instance,
             const Matrix& parent) override;
  bool GetBoundingBox(Vector& minimum, Vector& maximum) const override;
  bool Request(std::uint32_t) override { return false; }
  void SetDrawEnvironment(const std::uint8_t* environment) override;
  IMotionContainer* GetMotionContainer() override;
  void HideCounted() override { HideCounted(true); }

  // IMaterialDrawable (the own model's materials).
  std::uint32_t GetMaterialCount() const override;
  std::int32_t FindMaterialParameter(std::uint32_t material, const char* name) const override;
  void SetMaterialParameter(std::uint32_t material, const char* name, float value) override;

 private:
  bool IsBgType() const;
  // What the distance culling reads of this drawable changed.
  void RefreshCulling();
  IMapModel* OwnModel() const;
  IMapMotionController* Motions() const;
  void FillPlacements(IMapModel& model);
  // The placements' own transforms, made once per instance for the slots
  // the model has and the image holds.
  void CachePlacements(std::uint32_t slots);
  // Eligible for the static bounding-box tree.
  bool IsTreeEligible() const;
  void RefreshPropertyBox();

  IMapModelHost& host_;
  BgModelActor* ownActor_ = nullptr;
  std::vector<std::pair<std::int32_t, ResourceNode*>> motions_;
  std::int32_t hideCounter_ = 0;
  IMapModelInstance* instance_ = nullptr;
  std::int32_t shareIndex_ = -1;
  BgModelActor* sharedActor_ = nullptr;
  CompactTransform world_{};
  std::uint8_t flags_ = kFlagVisible | kFlagBgLayer;
  bool inTree_ = false;
  bool materialsRegistered_ = false;
  bool placementsCached_ = false;
  std::vector<std::pair<std::uint32_t, Matrix>> placementLocals_;
};

// Makes a LayDefaultModelObject for every drawable the layout system asks for.
class LayDefaultModelObjectFactory : public YORB::Ulka::Engine::Lay::Parvel::LayoutMemoryObject,
                                     public YORB::Ulka::Engine::Lay::Parvel::Display::ILayoutDrawableFactory {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Factory.etc";
  static constexpr std::uint32_t kKind = 0;

  explicit LayDefaultModelObjectFactory(IMapModelHost& host) : host_(host) {}
  std::uint32_t GetKind() const override { return kKind; }
  // Null when the allocation fails.
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutDrawable* CreateDrawable() override;

 private:
  IMapModelHost& host_;
};

}  // namespace Application::Scene::Actor::Map::Model
