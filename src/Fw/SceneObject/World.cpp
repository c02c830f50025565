#include "src/Fw/SceneObject/World.h"

#include <algorithm>
#include <cstring>

#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/MatrixCamera.h"
#include "src/Fw/SceneObject/ModelObjectContainer.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

using Framework::BindFrameTask;
using Framework::FrameTaskPriority;

namespace {
Framework::ApplicationConfiguration* gConfiguration = nullptr;

enum TransformSlot : std::int32_t { kWorldSlot = 0, kViewSlot = 1, kProjectionSlot = 2 };
}  // namespace

ActorContainer::ActorContainer(IWorld* world, IDrawManager* drawManager, IModelInstanceCreator* creator)
    : world_(world), models_(new (kSceneObjectCategory) ModelObjectContainer(world, drawManager, creator)) {}

ActorContainer::~ActorContainer() {
  // Each actor takes itself out of the list while it goes.
  const std::vector<Actor*> actors = actors_;
  for (Actor* actor : actors) delete actor;
  spareTask_.Unlink();
  delete models_;
}

Actor* ActorContainer::CreateActor(const char* name, std::int32_t kind) {
  return new (kSceneObjectCategory) Actor(name, kind, this, nullptr);
}

void ActorContainer::DestroyActor(Actor* actor) {
  delete actor;
}

Actor* ActorContainer::GetActor(std::int32_t index) {
  if (index < 0 || index >= GetActorCount()) return nullptr;
  return actors_[static_cast<std::size_t>(index)];
}

Actor* ActorContainer::FindActor(const char* name) {
  if (name == nullptr) return nullptr;
  for (Actor* actor : actors_) {
    if (actor != nullptr && std::strcmp(actor->GetName(), name) == 0) return actor;
  }
  return nullptr;
}

void ActorContainer::RemoveActor(Actor* actor) {
  auto found = std::find(actors_.begin(), actors_.end(), actor);
  if (found != actors_.end()) actors_.erase(found);
}

BaseWorld::BaseWorld() {
  BindFrameTask<&BaseWorld::SetupCamera>(cameraTask_, this, FrameTaskPriority::DRAW_SETUP_CAMERA);
  cameraTask_.Link();
}

BaseWorld::~BaseWorld() {
  cameraTask_.Unlink();
  delete layout_;
  delete physics_;
  delete actors_;
  delete cameras_;
  delete resources_;
}

Framework::ApplicationConfiguration* BaseWorld::GetApplicationConfiguration() {
  return gConfiguration;
}

void BaseWorld::SetApplicationConfiguration(Framework::ApplicationConfiguration* configuration) {
  gConfiguration = configuration;
}

IDrawManager* BaseWorld::GetDrawManager() {
  ModelObjectContainer* models = actors_ != nullptr ? actors_->GetModelObjectContainer() : nullptr;
  return models != nullptr ? models->GetDrawManager() : nullptr;
}

void BaseWorld::SetResourceSceneGraph(IResourceSceneGraph* graph) {
  if (graph != resources_) delete resources_;
  resources_ = graph;
}
void BaseWorld::SetCameraContainer(ICameraContainer* cameras) {
  if (cameras != cameras_) delete cameras_;
  cameras_ = cameras;
}
void BaseWorld::SetActorContainer(IActorContainer* actors) {
  if (actors != actors_) delete actors_;
  actors_ = actors;
}
void BaseWorld::SetPhysicsScene(IPhysicsScene* physics) {
  if (physics != physics_) delete physics_;
  physics_ = physics;
}
void BaseWorld::SetBGLayoutController(IBGLayoutController* layout) {
  if (layout != layout_) delete layout_;
  layout_ = layout;
}

void BaseWorld::SetupCamera() {
  Math::Matrix projection, view, world;
  projection.SetIdentity();
  view.SetIdentity();
  world.SetIdentity();
  if (cameras_ != nullptr) {
    if (ICamera* camera = cameras_->GetCurrentCamera(); camera != nullptr) {
      cameras_->UpdateListener();
      projection = *camera->GetMatrixB();
      view = *camera->GetMatrixA();
    }
  }
  if (transforms_ != nullptr) {
    transforms_->SetTransform(kProjectionSlot, projection);
    transforms_->SetTransform(kViewSlot, view);
    transforms_->SetTransform(kWorldSlot, world);
  }
  if (IDrawManager* draw = GetDrawManager(); draw != nullptr) draw->SetView(view);
  if (IViewHook* hook = GetViewHook(); hook != nullptr) {
    IViewTarget* target = hook->GetTarget();
    if (target != nullptr)
      target->OnViewCamera(cameras_ != nullptr ? cameras_->GetCurrentCameraId() : -1, kCameraTaskReason);
  }
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
