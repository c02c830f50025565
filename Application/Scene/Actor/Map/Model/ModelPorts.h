#pragma once

// What the map model drawable and the background actors reach outside this
// module: the renderer model an actor owns, the layout instance a drawable
// shows, the map actor's culling values and the scene around them (actor
// container, draw layers, disable list, weather, bounding-box tree).

#include <cstdint>
#include <memory>

#include "Application/Scene/Actor/Map/Model/BgInstanceRecord.h"
#include "Application/Scene/Actor/Map/Model/MapModelMath.h"
#include "Application/Scene/Interfaces/MapLoadMode.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Lay/Library/MotionUtils.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}
namespace YORB::Ulka::Engine::Lay::Parvel::Layout {
class ILayoutInstanceObject;
}
namespace Application::Scene::Actor::Map::Layout {
class TalmereDrawEnvInterface;
}  // namespace Application::Scene::Actor::Map::Layout

namespace Application::Scene::Actor::Map::Model {

class IMaterialDrawable;
class TalmereMaterialManager;

using DrawEnv = YORB::Ulka::Engine::Dw::Renderer::DrawEnv;
using LightSet = YORB::Ulka::Engine::Dw::Renderer::LightSet;
using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;
using IMotionContainer = YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils::IMotionContainer;

class BgModelActor;
class LayDefaultModelObject;

// A model's motion controller: the container the layout kinds play through
// and the operations the drawable adds.
class IMapMotionController : public IMotionContainer {
 public:
  virtual void Play(std::int32_t index, std::uint32_t blend) = 0;
  virtual void StopAll() = 0;
  virtual void SetSpeedAll(float speed) = 0;
  virtual float GetFrame(std::int32_t index) const = 0;
  virtual float GetEndFrame(std::int32_t index) const = 0;
  virtual std::int32_t GetValue(std::int32_t index) const = 0;
  virtual void SetValue(std::int32_t index, std::int32_t value) = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

// The renderer model of a background actor: its model object and the model
// object's renderer drawable.
class IMapModel {
 public:
  virtual ~IMapModel() = default;
  virtual void SetWorldMatrix(const Matrix& world) = 0;
  // Updates the model and refreshes its bounds.
  virtual void UpdateModel() = 0;
  virtual void RefreshBounds() = 0;
  // The world box (covering every instance slot); false when none.
  virtual bool GetWorldBoundingBox(AABB& box) const = 0;
  // The box of the model resource.
  virtual bool GetResourceBoundingBox(AABB& box) const = 0;
  // Per-instance transforms of the renderer drawable.
  virtual bool CreateInstanceArray(std::uint32_t count) = 0;
  virtual std::uint32_t GetInstanceCount() const = 0;  // 0: no array
  virtual void SetInstanceMatrix(std::uint32_t slot, const Matrix& matrix) = 0;
  virtual void SetSubPriority(std::int32_t priority) = 0;
  virtual void SetDrawEnvironment(DrawEnv* environment) = 0;
  virtual DrawEnv* GetDrawEnvironment() const = 0;
  virtual void SetLightSet(LightSet* lightSet) = 0;
  virtual std::uint32_t GetDrawFlags() const = 0;
  virtual void SetDrawFlags(std::uint32_t flags) = 0;
  virtual std::uint8_t GetDrawGroup() const = 0;
  // Also into every mesh.
  virtual void SetDrawGroup(std::uint8_t group) = 0;
  virtual void SetDrawMode(std::uint8_t mode) = 0;
  virtual void SetModelFlag(bool on) = 0;
  virtual void SetModelFlagBit2() = 0;
  virtual void SetStateBit3(bool on) = 0;
  virtual void SetUpdateEnabled(bool enabled) = 0;
  virtual bool GetDrawSwitch() const = 0;
  virtual void SetDrawSwitch(bool on) = 0;
  virtual void SetFarFadeDistance(float distance) = 0;
  virtual void SetNearFadeDistance(float distance) = 0;
  virtual bool SetModelInstanceFlag(const char* name, bool on) = 0;
  virtual bool SetDrawItemFlag(bool on) = 0;
  // Null without one.
  virtual IMapMotionController* GetMotionController() = 0;
  // The renderer drawable's materials; null without a renderer drawable.
  virtual Model::IMaterialDrawable* GetMaterials() = 0;
  // Colour A of the model object: the model takes x, y and z and keeps its
  // own fourth value. A model without one ignores it.
  virtual void SetColorA(const Vector& value) { (void)value; }
  // The model object's extra alpha (its third parameter vector, all four
  // values), which the sky's weather blend hands its models. A model
  // without one ignores it.
  virtual void SetExAlpha(const Vector& value) { (void)value; }
};

// What the drawable needs of the layout it lies in and what the actors'
// distance rules read of it.
class IMapLayoutInfo {
 public:
  virtual ~IMapLayoutInfo() = default;
  virtual std::int32_t GetKind() const = 0;
  virtual std::int32_t GetLoadState() const = 0;
  // 128 when the layout has not been set up.
  virtual float GetFarDistance() const = 0;
  virtual const char* GetName() const = 0;
};

// The share groups of a block.
class IShareGroupBlock {
 public:
  virtual ~IShareGroupBlock() = default;
  // The member's index, 0 for the first; -1 when it cannot join.
  virtual std::int32_t AddToShareGroup(const char* name, LayDefaultModelObject* member) = 0;
  virtual BgModelActor* GetShareGroupActor(const char* name) = 0;
};

// The layout instance a drawable shows.
class IMapModelInstance {
 public:
  virtual ~IMapModelInstance() = default;
  // 1 BGChip, 2 BGParts, others for other kinds.
  virtual std::uint32_t GetType() const = 0;
  virtual const char* GetId() const = 0;
  virtual Matrix GetLocalMatrix() const = 0;
  virtual bool IsVisible() const = 0;
  // True without a unit root.
  virtual bool IsUnitOwnerVisible() const = 0;
  virtual IMapLayoutInfo* GetLayout() = 0;
  virtual IShareGroupBlock* GetBlock() = 0;
  // The base object's definition values.
  virtual std::uint8_t GetModelCategory() const = 0;
  virtual float GetNearDistance() const = 0;
  virtual float GetFarDistance() const = 0;
  virtual std::uint32_t GetSubResourceCount() const = 0;
  virtual BgInstanceRecord GetRecord() const = 0;
  // The application property's world box (BGParts), when it keeps one.
  virtual bool KeepsWorldBox() const = 0;
  virtual void SetWorldBox(const AABB& box) = 0;
  virtual AABB GetWorldBox() const = 0;
  // The application property's draw-environment binding (BG kinds), or null.
  virtual Layout::TalmereDrawEnvInterface* GetDrawEnvInterface() = 0;
  // The layout's material manager, or null.
  virtual Model::TalmereMaterialManager* GetMaterialManager() = 0;
};

// The scene around the drawables.
class IMapModelHost {
 public:
  virtual ~IMapModelHost() = default;
  // The map's view of a layout library instance; null when it has none.
  virtual IMapModelInstance* ViewInstance(
      YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* instance) = 0;
  // The draw environment of a layout's draw-environment entry, or null.
  virtual DrawEnv* DrawEnvOfEntry(const std::uint8_t* entry) = 0;
  virtual Interfaces::MapLoadMode GetLoadMode() const = 0;
  virtual bool IsModelDisabled(const char* layoutName, std::uint32_t type, const char* id) const = 0;
  // Through the actor container; null when none comes.
  virtual BgModelActor* CreateActor(std::int32_t kind, const char* name) = 0;
  // Frees the id and destroys the actor.
  virtual void ReleaseActor(BgModelActor* actor) = 0;
  // -1 for an unknown name.
  virtual std::int32_t FindLayer(const char* name) const = 0;
  // The model of the actor (made by CreateActor) from the node, in that layer.
  virtual std::unique_ptr<IMapModel> CreateModel(BgModelActor& actor, ResourceNode* node, std::int32_t layer,
                                                 bool distanceChanged) = 0;
  virtual bool IsDistanceChanged() const = 0;
  virtual void DumpResourceTree(ResourceNode* node) = 0;
  virtual void AddToStaticTree(IMapModel* model) = 0;
  virtual void RemoveFromStaticTree(IMapModel* model) = 0;
  virtual bool HasWeatherManager() const = 0;
  virtual void RegisterLitModel(LayDefaultModelObject* drawable) = 0;
  virtual void UnregisterLitModel(LayDefaultModelObject* drawable) = 0;
  virtual void AssignLightSet(LayDefaultModelObject* drawable) = 0;
};

// The map actor's values the distance rules use, taken once per frame.
struct BgCullingFrame {
  Vector camera{0, 0, 0, 1};
  bool hasCamera = false;
  // Without a focus actor, or when the focus is the camera itself, hasFocus is false.
  Vector focus{0, 0, 0, 1};
  bool hasFocus = false;
  float radiusBias = 16.0f;
  float allowance = 0.0f;  // the fade allowance
  bool farOn = true;       // far culling switch
  bool nearOn = true;      // near culling switch
  IMapLayoutInfo* current = nullptr;
  // Configured distances of layouts other than low-detail and of low-detail ones.
  float maxDistance = 0.0f, minDistance = 0.0f, lowMax = 0.0f, lowMin = 0.0f;
};

class BgCullingTable;

class IBgCullingView {
 public:
  virtual ~IBgCullingView() = default;
  virtual const BgCullingFrame& GetCullingFrame() const = 0;
  // The table that culls the view's actors in one pass a frame; null: each
  // actor culls itself from its late-update hook.
  virtual BgCullingTable* GetCullingTable() { return nullptr; }
};

}  // namespace Application::Scene::Actor::Map::Model
