#pragma once

// The program world's physics: the world's group pairs, gravity and step
// over a physics library scene that the layouts' bodies live in (the layout
// system finds it as the world's physics scene) and that the characters'
// bodies move in (its character collision scene). The scene advances with
// the models' physics task.
//
// It also holds the world's chain physics: the per-skeleton physics
// instances of the models' physics controllers (capes and hair), made
// through its physics services over the models' nodes. The model objects
// step their own instances once a frame, so the chain world never steps
// them a second time.

#include <memory>

#include "Application/Scene/Actor/ModelNodePhysicsModel.h"
#include "Application/Scene/World/SceneWorldPhysics.h"
#include "src/Dramo/Controller/WorldPhysics.h"
#include "src/Dramo/World/CharacterPhysicsAdapter.h"
#include "src/Dramo/World/PhysicsScene.h"
#include "src/Lay/Default/External/Dramo/LayoutPhysicsAdapter.h"

namespace Application::Scene::Actor {

class TalmereWorldPhysics final : public World::WorldPhysics,
                                  public YORB::Ulka::Engine::Lay::Default::External::Dramo::ILayPhysicsScene {
 public:
  // Starts the scene and configures the world's pairs, gravity and step.
  TalmereWorldPhysics();
  // The layouts' remaining bodies go, then the scene.
  ~TalmereWorldPhysics() override;

  // The world's pairs, gravity and step, in the holder and in the scene.
  void ConfigureForWorld();

  YORB::Ulka::Engine::Fw::SceneObject::Controllers::ICollisionScene* GetCollisionScene() {
    return &characters_;
  }
  YORB::Ulka::Engine::Dramo::RigidDynamics::PhysicsScene& GetScene() { return scene_; }
  // What the world's model objects build their physics controllers over.
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::IPhysicsServices* GetPhysicsServices() {
    return &chains_;
  }
  YORB::Ulka::Engine::Dramo::Controller::WorldPhysics& GetChainPhysics() { return chains_; }
  const ModelNodePhysicsSource& GetModelSource() const { return models_; }
  const YORB::Ulka::Engine::Lay::Default::External::Dramo::LayoutPhysicsScene& GetLayoutScene() const {
    return layouts_;
  }

  // The layout's physics face, answered by the scene's layout adapter.
  YORB::Ulka::Engine::Lay::Default::External::Dramo::ILayRigidBody* CreateBody() override {
    return layouts_.CreateBody();
  }
  void DestroyBody(YORB::Ulka::Engine::Lay::Default::External::Dramo::ILayRigidBody* body) override {
    layouts_.DestroyBody(body);
  }
  bool Raycast(const YORB::Ulka::Engine::Lay::Default::External::Dramo::SceneRayQuery& query,
               YORB::Ulka::Engine::Lay::Default::External::Dramo::SceneRayHit& hit) override {
    return layouts_.Raycast(query, hit);
  }
  YORB::Ulka::Engine::Dramo::CollisionMesh::BroadphaseTreeView GetBroadphase() const override {
    return layouts_.GetBroadphase();
  }
  YORB::Ulka::Engine::Lay::Default::External::Dramo::ILayRigidBody* GetBodyOfRecord(
      std::int32_t record) const override {
    return layouts_.GetBodyOfRecord(record);
  }

 protected:
  void AdvanceModels(float seconds) override { scene_.Step(seconds); }

 private:
  YORB::Ulka::Engine::Dramo::RigidDynamics::PhysicsScene scene_;
  YORB::Ulka::Engine::Lay::Default::External::Dramo::LayoutPhysicsScene layouts_{scene_};
  YORB::Ulka::Engine::Dramo::RigidDynamics::CharacterCollisionScene characters_{scene_};
  ModelNodePhysicsSource models_;
  YORB::Ulka::Engine::Dramo::Controller::WorldPhysics chains_;
};

}  // namespace Application::Scene::Actor
