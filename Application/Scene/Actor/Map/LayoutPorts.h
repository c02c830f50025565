#pragma once

// What the application layouts and blocks need from the layout library
// (base objects, instance objects, the set-up of an image) and from the map
// layout actor (camera, flags, streaming mode, disable lists), as small
// interfaces; the map actor and the layout kinds implement them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/DivideFolder.h"
#include "Application/Scene/Actor/Map/MapPorts.h"
#include "Application/Scene/Interfaces/MapLoadMode.h"

namespace Application::Scene::Actor::Map::Instance {
class DisableObjectManager;
class IMapTimeLine;
}  // namespace Application::Scene::Actor::Map::Instance

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightSet;
}

namespace Application::Scene::Actor::Map::Model {
class TalmereMaterialManager;
}  // namespace Application::Scene::Actor::Map::Model

namespace Application::Scene::Actor::Map::Layout {

class TalmereLayoutManager;

// What a base object takes its resources through.
class IMapBindInfo {
 public:
  virtual ~IMapBindInfo() = default;
  // The number of entries; a base object takes a non-zero answer as ready.
  virtual std::int32_t IsReady() const = 0;
  virtual bool IsReloadRequested() const = 0;
  virtual Resource::IMapResourceNode* GetResourceNode(std::int32_t index) const = 0;
};

// A layout base object as the blocks bind it.
class IMapBaseObject {
 public:
  static constexpr std::int32_t kKindVfx = 15;
  static constexpr std::int32_t kKindWind = 19;
  static constexpr std::int32_t kKindCubeMap = 20;

  virtual ~IMapBaseObject() = default;
  virtual std::int32_t GetKind() const = 0;
  virtual const char* GetName() const = 0;
  virtual std::int32_t GetResourceCount() const = 0;
  virtual const char* GetResourceId(std::int32_t index) const = 0;
  virtual std::uint32_t GetResourceType(std::int32_t index) const = 0;
  virtual bool AreResourcesReady() const = 0;
  virtual void ResolveResources(const IMapBindInfo& info, bool holdExtraReference) = 0;
  // References held on the object (1: only the block's).
  virtual std::int32_t GetRefCount() const = 0;
  virtual void ReleaseResources() = 0;
  // SE base objects: the sound type (10 is an environment sound).
  virtual std::int32_t GetSoundType() const { return 0; }
};

// The property a layout instance holds (its drawable, light, time line ...).
class IMapInstanceProperty {
 public:
  static constexpr std::int32_t kTypeTimeLine = 7;

  virtual ~IMapInstanceProperty() = default;
  // The base-object type the property belongs to.
  virtual std::int32_t GetType() const = 0;
  // The per-instance object is made (drawable, scheduler ...).
  virtual bool HasTypeObject() const = 0;
  // A time line's scheduler manipulator; null for other kinds or before it exists.
  virtual Instance::IMapTimeLine* GetSchedulerManipulator() const { return nullptr; }
};

using MapLightSet = YORB::Ulka::Engine::Dw::Renderer::LightSet;

// What an effect's fade distances are fitted to: the kind of the layout it
// belongs to, that layout's far distance and the far distance of the map
// actor's current layout (128 when there is none or it is not set up).
struct EffectFadeLayouts {
  static constexpr float kDefaultFarDistance = 128.0f;
  std::int32_t layoutKind = 0;
  float ownFarDistance = kDefaultFarDistance;
  float currentFarDistance = kDefaultFarDistance;
};

// A layout instance object as the blocks build it.
class IMapInstance {
 public:
  virtual ~IMapInstance() = default;
  virtual IMapBaseObject* GetBaseObject() const = 0;
  virtual const char* GetId() const = 0;
  // Builds the instance's drawable or property; true when it did work (an
  // instance already built answers false).
  virtual bool BuildInstance(const MapVector& layoutPosition) = 0;
  virtual bool NeedsUpdate() const = 0;
  virtual void Update(std::uint32_t frame) = 0;
  // Attaches or detaches by the camera distance rules.
  virtual void UpdateVisibility() = 0;
  virtual void Detach() = 0;
  virtual MapVector GetWorldPosition() const { return {}; }
  // The instance that owns the unit tree this one is a member of (null
  // outside unit trees) and this one's index in that unit (0 without owner).
  virtual IMapInstance* GetUnitOwner() const { return nullptr; }
  virtual std::int32_t GetUnitPosition() const { return 0; }
  // The members of the unit this instance roots, each followed by the
  // members of its own sub-units (nothing for an instance without a tree).
  virtual void CollectUnitMembers(std::vector<IMapInstance*>& out) const { (void)out; }
  // The instance's property reports a type object (its drawable, sound or
  // effect is made).
  virtual bool HasTypeObject() const { return false; }
  // The instance's property, null without one.
  virtual IMapInstanceProperty* GetProperty() const { return nullptr; }
  virtual void SetVisible(bool visible) { (void)visible; }
  // Shows or hides one named part of the drawable (background parts); false
  // when the instance draws no such part.
  virtual bool SetPartVisible(const char* part, bool visible) {
    (void)part;
    (void)visible;
    return false;
  }
  // The draw-environment binding of instances that draw (background models,
  // effects): rebinds the environment (reset: drop the weather's override)
  // or hands over a light set (null: none).
  virtual void ApplyDrawEnvironment(bool reset) { (void)reset; }
  virtual void SetLightSet(MapLightSet* lightSet) { (void)lightSet; }
  // Effects: fits the fade parameter block of the effect resource to the
  // layouts (nothing for other kinds or a resource without a block).
  virtual void AdaptEffectFade(const EffectFadeLayouts& layouts) { (void)layouts; }
};

// What the layout image set-up gives the application layout.
struct LayoutSetup {
  bool divided = false;
  bool hasSettings = false;
  float farDistance = 128.0f;
  MapVector position;
  std::vector<DivideFolder> folders;  // every divide-map folder, in image order
  struct BlockLink {
    std::string name;
    std::vector<std::string> folderNames;
  };
  std::vector<BlockLink> blockLinks;
  // Instances outside blocks, created at set-up.
  std::vector<IMapInstance*> residentInstances;
  // The engine's block count of an undivided layout.
  std::int32_t engineBlockCount = 0;
  float blockSize = 64.0f;
};

class IMapLayoutContent {
 public:
  virtual ~IMapLayoutContent() = default;
  // Sets the layout up from its image (base objects, resident instances,
  // shared folders); false for an image that is not a layout.
  virtual bool Setup(const std::uint8_t* image, std::uint32_t size, LayoutSetup& out) = 0;
  // The base objects and instance objects of a folder's block.
  virtual void BlockContents(const DivideFolder& folder, std::vector<IMapBaseObject*>& baseObjects,
                             std::vector<IMapInstance*>& instances) = 0;
  virtual void Clear() = 0;
  // Applies the visibility that instances and units were given since the
  // last call (the library layout's post-update).
  virtual void ApplyPendingVisibility() {}
  // Runs the layout's material clips once a frame, whatever its load state
  // (the material manager's `UpdateMaterialClips`); nothing without one.
  virtual void UpdateMaterialClips() {}
  // Every instance of the folder's block is built: the drawing side sets up
  // the block's share groups (one instanced drawable per group of shared
  // background parts). Nothing by default.
  virtual void SetUpShareGroups(const DivideFolder& folder) { (void)folder; }
  // Then every instance of the block is told its owner (block and layout)
  // again, now that the block's lists are built. Nothing by default.
  virtual void PropagateOwner(const DivideFolder& folder) { (void)folder; }
  // The layout's material manager (its map models' materials by name); null
  // without one.
  virtual Model::TalmereMaterialManager* GetMaterialManager() { return nullptr; }
  // A material name a clip references now, or no longer: the material
  // manager (re)indexes its models for it. Nothing without one.
  virtual void OnMaterialNameReferenced(const std::string& name) { (void)name; }
  virtual void OnMaterialNameReleased(const std::string& name) { (void)name; }
};

// A point the map keeps loaded around (a character, a cut's focus).
struct TrackedPoint {
  std::uint32_t id = 0;
  std::string layoutName;
  MapVector position;
  float radius = 0.0f;
};

// The map layout actor as layouts and blocks see it.
class IMapActorView {
 public:
  virtual ~IMapActorView() = default;
  virtual Interfaces::MapLoadMode GetLoadMode() const = 0;
  virtual Instance::DisableObjectManager* GetDisableObjects() = 0;
  virtual bool IsMapReady() const = 0;
  virtual void AddLayout(TalmereLayoutManager* layout) = 0;
  virtual void RemoveLayout(TalmereLayoutManager* layout) = 0;
  virtual bool HasView() const = 0;
  virtual MapVector GetCameraPosition() const = 0;
  virtual std::int32_t GetCameraMode() const = 0;
  virtual std::int32_t GetStreamingMode() const = 0;
  virtual bool IsAutoBlockLoading() const = 0;
  virtual bool IsLongBudget() const = 0;
  virtual bool IsUnlimitedLoad() const = 0;
  virtual std::uint32_t GetFrameCounter() const = 0;
  virtual float GetRadiusBias() const = 0;
  virtual const TalmereLayoutManager* GetCurrentLayout() const = 0;
  virtual std::string GetBaseLayoutName() const = 0;
  virtual std::string GetLowLayoutName() const { return {}; }
  // The area the camera is in (a divide-map folder of the current layout
  // with its area entries) and the second area list; null without.
  virtual const DivideFolder* GetCurrentArea() const { return nullptr; }
  virtual const DivideFolder* GetSecondArea() const { return nullptr; }
  virtual std::vector<TrackedPoint> GetTrackedPoints() const { return {}; }
  // Services of the per-kind instance lists: the 60-byte marker events
  // (kind 18 built, 19 cleared), the trigger-box event manager and the
  // environment sound manager.
  virtual void SendMarkerEvent(std::int32_t kind, const std::uint8_t* payload, std::size_t size) {
    (void)kind;
    (void)payload;
    (void)size;
  }
  virtual std::uint32_t RegisterTriggerBoxes(std::int32_t layoutId, std::int32_t blockId,
                                             const std::vector<IMapInstance*>& boxes) {
    (void)layoutId;
    (void)blockId;
    (void)boxes;
    return 0;
  }
  virtual void UnregisterTriggerBoxes(std::uint32_t handle) { (void)handle; }
  virtual void AddEnvironmentSound(IMapInstance* instance) { (void)instance; }
  virtual void RemoveEnvironmentSound(IMapInstance* instance) { (void)instance; }
  // The instances of a block (blockId 0: the layout's resident ones) were
  // built or are about to be cleared: map objects bind and unbind here.
  virtual void OnInstancesBuilt(std::int32_t layoutId, std::int32_t blockId) {
    (void)layoutId;
    (void)blockId;
  }
  virtual void OnInstancesCleared(std::int32_t layoutId, std::int32_t blockId) {
    (void)layoutId;
    (void)blockId;
  }
};

// The scene services a layout is built with.
struct LayoutServices {
  Resource::ResourceLoader* loader = nullptr;
  IMapLayoutContent* content = nullptr;
  // Makes each new layout (by its file key) its own content, which the world
  // keeps as long as the layout (unset: every layout uses `content`).
  std::function<std::unique_ptr<IMapLayoutContent>(std::uint32_t fileKey)> makeContent;
  IMapActorView* actor = nullptr;
  const Resource::ITickSource* ticks = nullptr;
  Resource::IMapLoadLog* log = nullptr;
  // The layout's name for a file key (region table, then the file name).
  std::string (*nameOfKey)(std::uint32_t fileKey, void* user) = nullptr;
  void* nameUser = nullptr;
};

}  // namespace Application::Scene::Actor::Map::Layout
