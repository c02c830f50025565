#pragma once

// One reference set shared by the effect resource node factories of the
// application's resource scene graph: the factories register the nodes they
// create in it (unless registration is off), effects find their resources
// there by name and type, and the set can be emptied in one step.

#include <cstdint>
#include <memory>

#include "src/Fw/SceneObject/ReferenceResource.h"

namespace Application::Scene::Vfx::Vek {

class IVekFindResourceManager {
 public:
  using ReferenceSet = YORB::Ulka::Engine::Fw::SceneObject::ReferenceResource;

  virtual ~IVekFindResourceManager() = default;
  virtual void SetRegistrationOff(std::uint8_t off) = 0;
  virtual std::uint8_t IsRegistrationOff() const = 0;
  virtual ReferenceSet* GetReferenceSet() const = 0;
  virtual void ClearReferences() = 0;
};

class VekFindResourceManager : public IVekFindResourceManager {
 public:
  using IResourceSceneGraph = YORB::Ulka::Engine::Fw::SceneObject::IResourceSceneGraph;

  // The set is bound to the scene graph that owns the manager.
  explicit VekFindResourceManager(IResourceSceneGraph* sceneGraph);
  ~VekFindResourceManager() override = default;
  VekFindResourceManager(const VekFindResourceManager&) = delete;
  VekFindResourceManager& operator=(const VekFindResourceManager&) = delete;

  void SetRegistrationOff(std::uint8_t off) override { registrationOff_ = off; }
  std::uint8_t IsRegistrationOff() const override { return registrationOff_; }
  ReferenceSet* GetReferenceSet() const override { return references_.get(); }
  // Every held node is released.
  void ClearReferences() override;
  IResourceSceneGraph* GetSceneGraph() const { return sceneGraph_; }

 private:
  IResourceSceneGraph* sceneGraph_;
  std::unique_ptr<ReferenceSet> references_;
  std::uint8_t registrationOff_ = 0;
};

}  // namespace Application::Scene::Vfx::Vek
