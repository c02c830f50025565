#pragma once

#include <cstdint>
#include <vector>

#include "src/Common/FrameTask.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightNode;
class LightSet;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::Fw::SceneObject {

class IWorld;
class ModelObject;
namespace Controllers {
class IPhysicsServices;
class ISoundPlayer;
}  // namespace Controllers

// The model objects of one world with the world's draw manager, its default
// light set, and the world's skinning (452) and model (456) tasks. The
// renderer's draw manager and instance creator are handed in by whoever
// builds the world (they are the renderer's; null while there is none:
// models then cannot be built).
class ModelObjectContainer : public Memory::Object {
 public:
  static constexpr std::size_t kReservedModels = 1024;

  ModelObjectContainer(IWorld* world, IDrawManager* drawManager, IModelInstanceCreator* creator);
  ~ModelObjectContainer() override;
  ModelObjectContainer(const ModelObjectContainer&) = delete;
  ModelObjectContainer& operator=(const ModelObjectContainer&) = delete;

  // The draw manager's skinning pass.
  virtual void UpdateSkinning();
  virtual void UpdateModels() {}
  // Gives the model the draw environment and keeps it.
  virtual void AddModel(ModelObject* model);
  // Its first occurrence; nothing when absent.
  virtual void RemoveModel(ModelObject* model);

  IWorld* GetWorld() const { return world_; }
  IDrawManager* GetDrawManager() const { return drawManager_; }
  IModelInstanceCreator* GetInstanceCreator() const { return creator_; }
  std::size_t GetModelCount() const { return models_.size(); }
  // "default": a white directional light from above and behind, then a grey
  // ambient one, so a world without lights of its own still shows its models.
  const Dw::Renderer::LightSet* GetDefaultLightSet() const { return lightSet_; }

  // What the model objects build their sound and physics controllers over
  // (not owned; null: controllers are made without those services).
  void SetSoundPlayer(Controllers::ISoundPlayer* player) { soundPlayer_ = player; }
  Controllers::ISoundPlayer* GetSoundPlayer() const { return soundPlayer_; }
  void SetPhysicsServices(Controllers::IPhysicsServices* services) { physics_ = services; }
  Controllers::IPhysicsServices* GetPhysicsServices() const { return physics_; }

 private:
  void RunSkinning() { UpdateSkinning(); }
  void RunModels() { UpdateModels(); }

  IWorld* world_;
  IDrawManager* drawManager_;
  IModelInstanceCreator* creator_;
  Controllers::ISoundPlayer* soundPlayer_ = nullptr;
  Controllers::IPhysicsServices* physics_ = nullptr;
  std::vector<ModelObject*> models_;
  Dw::Renderer::LightSet* lightSet_ = nullptr;  // owned, with its lights
  Common::FrameTask skinningTask_;
  Common::FrameTask modelTask_;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
