#include "Application/Scene/Actor/TalmereWorldPhysics.h"

#include <cstdint>

#include "src/Dramo/Controller/RigidShapeReader.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/SceneObject/PhysicsResourceNode.h"

namespace Application::Scene::Actor {

namespace {

namespace Rd = YORB::Ulka::Engine::Dramo::RigidDynamics;
using YORB::Ulka::Engine::Fw::SceneObject::Controllers::PhysicsResourceNode;

// A layout body's shape from physics data: the shape of the data's first
// rigid-body entry active at start, as a map object's body takes it (a mesh
// keeps following the node's bytes). Anything but a physics data node gives
// no shape.
Rd::Shape* ShapeOfPhysicsData(Rd::RigidBody& body, const void* resource,
                              const YORB::Ulka::Engine::Math::Vector& scale) {
  const auto* node = dynamic_cast<const PhysicsResourceNode*>(
      static_cast<const YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode*>(resource));
  if (node == nullptr || node->GetData() == nullptr) return nullptr;
  // The reader puts a foreign-order image into the machine's order in place;
  // the node owns (or follows) those bytes for as long as the layout holds it.
  auto* writable = const_cast<PhysicsResourceNode*>(node);
  auto* image = static_cast<std::uint8_t*>(const_cast<void*>(node->GetData()));
  return YORB::Ulka::Engine::Dramo::Controller::CreateRigidShapeFromDrf(&body, image, node->GetSize(), scale,
                                                                        writable);
}

}  // namespace

TalmereWorldPhysics::TalmereWorldPhysics() {
  scene_.Initialize();
  layouts_.SetResourceShapeMaker(&ShapeOfPhysicsData);
  ConfigureForWorld();
  chains_.SetUp();
  chains_.SetModelSource(&models_);
  chains_.SetFlags(YORB::Ulka::Engine::Dramo::Controller::WorldPhysics::kModelsStep);
}

TalmereWorldPhysics::~TalmereWorldPhysics() {
  // Bodies in flight are finished before any goes.
  scene_.Sync();
}

void TalmereWorldPhysics::ConfigureForWorld() {
  WorldPhysics::ConfigureForWorld();
  for (std::uint32_t a = 0; a < kGroupCount; ++a)
    for (std::uint32_t b = a; b < kGroupCount; ++b)
      scene_.SetCollisionPair(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), Collides(a, b));
  const std::array<float, 3>& gravity = GetGravity();
  scene_.SetGravity(gravity[0], gravity[1], gravity[2]);
  scene_.SetTimeStep(GetTimeStep());
}

}  // namespace Application::Scene::Actor
