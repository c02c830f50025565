#pragma once

// The drawing side of the layout's external managers: makes each layout's
// draw-environment container, keeps the occluders of the layout's occlusion
// objects (integer ids handed out from one process-wide counter) and a small
// table of named geometry instance groups.
//
// The occluders live in the renderer's occlusion culler, which the manager
// asks for through the getter it was given (null: no occluders).

#include <cstdint>
#include <map>
#include <vector>

#include "src/Lay/Default/External/Dw/LayDrawEnvWindManipulator.h"
#include "src/Lay/Interfaces/ILayExternalObjectManager.h"
#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Math/Matrix.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class OcclusionCuller;
struct Occluder;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::Lay::Parvel {
class LayoutDrawEnvContainer;
}  // namespace YORB::Ulka::Engine::Lay::Parvel

namespace YORB::Ulka::Engine::Lay::Default::External::Dw {

struct GeometryInstanceGroup {
  static constexpr std::size_t kNameSize = 32;
  char name[kNameSize] = {};  // zero-terminated, at most 31 characters
  std::uint32_t valueA = 0;
  std::int32_t referenceCount = 0;
  std::int32_t id = 0;
  std::uint32_t valueB = 0;
};

// Also the layout kinds' draw manager: their occluders (the first mode a
// quad, the second a box) and wind manipulators; the draw-environment objects
// of a layout that answer the kinds' face.
class LayDrawManager : public Parvel::LayoutMemoryObject,
                       public Parvel::External::ILayDrawManager,
                       public Parvel::Layout::Kinds::IKindDrawManager {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Extrn.Dw";
  static constexpr std::int32_t kNoOccluder = -1;
  using CullerGetter = Engine::Dw::Renderer::OcclusionCuller* (*)();

  explicit LayDrawManager(CullerGetter culler = nullptr);
  ~LayDrawManager() override;
  LayDrawManager(const LayDrawManager&) = delete;
  LayDrawManager& operator=(const LayDrawManager&) = delete;

  // Kind 0 (quad) or 1 (box); -1 for other kinds or without a culler.
  std::int32_t CreateOccluder(std::int32_t kind);
  // True when the id was mapped and its occluder is gone.
  bool DestroyOccluder(std::int32_t id);
  // Removes every occluder in ascending id order and restarts the shared
  // counter at 0; nothing without a culler.
  void ClearOccluders();
  void SetOccluderMatrix(std::int32_t id, const Math::Matrix& matrix) override;
  std::int32_t CreateOccluder(bool firstMode) override;
  void ReleaseOccluder(std::int32_t id) override { (void)DestroyOccluder(id); }
  void CollectDrawEnvObjects(Parvel::Layout::ILayoutManager* layout,
                             std::vector<Parvel::Layout::Kinds::IKindDrawEnvObject*>& out) override;
  // Null when memory is short; the caller owns the container.
  Parvel::LayoutDrawEnvContainer* CreateDrawEnvContainer();
  // Null when memory is short; the wind object that asked owns it.
  DrawEnv::LayDrawEnvWindManipulator* CreateWindManipulator() override;
  void ClearOccluders2() { ClearOccluders(); }
  void Cleanup() override { ClearOccluders2(); }
  std::size_t GetOccluderCount() const { return occluders_.size(); }

  GeometryInstanceGroup* FindGeometryInstanceGroup(std::int32_t id);
  GeometryInstanceGroup* FindGeometryInstanceGroupByName(const char* name);
  // A new group with reference count 0 and the first free id after the last
  // one handed out; null for a null name.
  GeometryInstanceGroup* CreateGeometryInstanceGroup(std::uint32_t valueB, const char* name,
                                                     std::uint32_t valueA);
  // One reference less; at 0 the group is removed. Answers the group while
  // it is still referenced, null once it is gone or when no group has the id.
  GeometryInstanceGroup* ReleaseGeometryInstanceGroup(std::int32_t id);
  std::size_t GetGeometryInstanceGroupCount() const { return groups_.size(); }

  // The counter shared by every draw manager (for tests that start clean).
  static std::int32_t PeekOccluderCounter();

 private:
  Engine::Dw::Renderer::OcclusionCuller* Culler() const { return culler_ != nullptr ? culler_() : nullptr; }

  CullerGetter culler_;
  std::map<std::int32_t, Engine::Dw::Renderer::Occluder*> occluders_;
  std::vector<GeometryInstanceGroup> groups_;
  std::int32_t lastGroupId_ = -1;
};

// The draw slot's manager of the default external set, asking `culler` for
// the occlusion culler (null when the allocation fails).
Parvel::External::ILayDrawManager* CreateDefaultLayDrawManager(LayDrawManager::CullerGetter culler = nullptr);

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dw
