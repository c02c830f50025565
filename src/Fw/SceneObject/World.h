#pragma once

#include <cstdint>
#include <vector>

#include "src/Common/FrameTask.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

// Told, once per view, which camera the view shows (the second argument is
// 1 for the camera task's call).
class IViewTarget {
 public:
  virtual ~IViewTarget() = default;
  virtual void OnViewCamera(std::int32_t cameraId, std::int32_t reason) = 0;
};

// What a world's subclass hangs on the camera task: its current target.
class IViewHook {
 public:
  virtual ~IViewHook() = default;
  virtual IViewTarget* GetTarget() = 0;
};

// The default list of actors of a world; owns its model object container.
class ActorContainer : public IActorContainer, public Memory::Object {
 public:
  ActorContainer(IWorld* world, IDrawManager* drawManager, IModelInstanceCreator* creator);
  ~ActorContainer() override;
  ActorContainer(const ActorContainer&) = delete;
  ActorContainer& operator=(const ActorContainer&) = delete;

  Actor* CreateActor(const char* name, std::int32_t kind) override;
  void DestroyActor(Actor* actor) override;
  Actor* GetActor(std::int32_t index) override;
  std::int32_t GetActorCount() override { return static_cast<std::int32_t>(actors_.size()); }
  Actor* FindActor(const char* name) override;
  IWorld* GetWorld() override { return world_; }
  ModelObjectContainer* GetModelObjectContainer() override { return models_; }
  void AddActor(Actor* actor) override { actors_.push_back(actor); }
  void RemoveActor(Actor* actor) override;

 private:
  IWorld* world_;
  std::vector<Actor*> actors_;
  ModelObjectContainer* models_;
  Common::FrameTask spareTask_;  // left unlinked for a subclass to use
};

// Owns a world's parts, which its subclass creates, and sets up the camera
// of every view (task "DRAW_SETUP_CAMERA", 24).
class BaseWorld : public IWorld, public Memory::Object {
 public:
  BaseWorld();
  ~BaseWorld() override;
  BaseWorld(const BaseWorld&) = delete;
  BaseWorld& operator=(const BaseWorld&) = delete;

  IActorContainer* GetActorContainer() override { return actors_; }
  IResourceSceneGraph* GetResourceSceneGraph() override { return resources_; }
  ICameraContainer* GetCameraContainer() override { return cameras_; }
  Framework::ApplicationConfiguration* GetApplicationConfiguration() override;
  IPhysicsScene* GetPhysicsScene() override { return physics_; }
  IDrawManager* GetDrawManager() override;
  DrawLayer::IDrawLayerManager* GetDrawLayerManager() override { return drawLayers_; }
  IBGLayoutController* GetBGLayoutController() override { return layout_; }
  virtual void DrawActors() {}
  virtual IViewHook* GetViewHook() { return viewHook_; }
  static constexpr std::int32_t kCameraTaskReason = 1;

  // Registered once by the framework; every world answers the same object.
  static void SetApplicationConfiguration(Framework::ApplicationConfiguration* configuration);

  // The camera task's method.
  void SetupCamera();
  void SetTransformSink(ITransformSink* sink) { transforms_ = sink; }

 protected:
  // Each setter destroys the part it replaces (not the draw layer manager).
  void SetResourceSceneGraph(IResourceSceneGraph* graph);
  void SetCameraContainer(ICameraContainer* cameras);
  void SetActorContainer(IActorContainer* actors);
  void SetPhysicsScene(IPhysicsScene* physics);
  void SetBGLayoutController(IBGLayoutController* layout);
  void SetDrawLayerManager(DrawLayer::IDrawLayerManager* layers) { drawLayers_ = layers; }
  // Not owned: the subclass that sets it destroys it.
  void SetViewHook(IViewHook* hook) { viewHook_ = hook; }

 private:
  IResourceSceneGraph* resources_ = nullptr;
  ICameraContainer* cameras_ = nullptr;
  IActorContainer* actors_ = nullptr;
  IPhysicsScene* physics_ = nullptr;
  IBGLayoutController* layout_ = nullptr;
  DrawLayer::IDrawLayerManager* drawLayers_ = nullptr;
  ITransformSink* transforms_ = nullptr;
  IViewHook* viewHook_ = nullptr;
  Common::FrameTask cameraTask_;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
