#include "tools/PhysicsKit/PhysicsKitCheck.h"

#include <cmath>

#include "src/Dramo/Cloth/ChainObject.h"
#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/JointAccess.h"
#include "src/Dramo/Collision/VectorOps.h"
#include "src/Dramo/Controller/ChainInstance.h"
#include "src/Dramo/Controller/DrfInstanceReader.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Dramo/Controller/RigidShapeReader.h"
#include "src/Dramo/RigidDynamics/QueryRecords.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/World/PhysicsScene.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"
#include "tools/DrfData/ChainBuilder.h"
#include "tools/PhysicsKit/PhysicsKit.h"

namespace Corvane::Tools::PhysicsKit {

namespace {

namespace Dramo = YORB::Ulka::Engine::Dramo;
namespace Cloth = Dramo::ClothDynamics;
namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

constexpr int kCheckFrames = 60;
constexpr float kStep = 1.0f / 60.0f;
// The box check's ray starts this far above the box's top.
constexpr float kProbeHeight = 5.0f;
constexpr float kProbeTolerance = 1e-3f;

// The sample character's skeleton at rest: named joints with local
// transforms (translation from the parent's rest position), world matrices
// computed on demand; the cloth writes its joints' local transforms back.
class RestSkeleton final : public C::IJointObjectProxy {
 public:
  RestSkeleton() {
    const auto bones = DrfFiles::SampleCharacterSkeleton();
    for (const auto& b : bones) {
      Joint j{b.name, FindJoint(b.parent.empty() ? nullptr : b.parent.c_str()), {}};
      DrfFiles::Vec3 base{};
      for (const auto& p : bones)
        if (p.name == b.parent) base = p.position;
      j.local.rotation = {0, 0, 0, 1};
      j.local.translation = {b.position[0] - base[0], b.position[1] - base[1], b.position[2] - base[2], 1.0f};
      joints_.push_back(j);
    }
  }
  bool IsArenaPlaced() const override { return false; }
  void MarkArenaPlaced() override {}
  std::int32_t FindJoint(const char* name) const override {
    if (name == nullptr) return -1;
    for (std::size_t i = 0; i < joints_.size(); ++i)
      if (joints_[i].name == name) return static_cast<std::int32_t>(i);
    return -1;
  }
  std::int32_t GetJointCount() const override { return static_cast<std::int32_t>(joints_.size()); }
  const char* GetJointName(std::int32_t i) const override {
    return Valid(i) ? joints_[i].name.c_str() : nullptr;
  }
  std::int32_t GetParent(std::int32_t i) const override { return Valid(i) ? joints_[i].parent : -1; }
  void GetWorldMatrix(Matrix& out, std::int32_t i) override { out = World(i); }
  void GetWorldTransform(C::JointTransform& out, std::int32_t i) override {
    const Matrix m = World(i);
    out.rotation = Cloth::Joints::QuaternionOf(m);
    out.translation = {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
  }
  void GetWorldPosition(Vector& out, std::int32_t i) override {
    const Matrix m = World(i);
    out = {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
  }
  void GetLocalTransform(C::JointTransform& out, std::int32_t i) const override {
    out = Valid(i) ? joints_[i].local : joints_[0].local;
  }
  void SetLocalTransform(std::int32_t i, const C::JointTransform& t, const Vector&) override {
    if (Valid(i)) joints_[i].local = t;
  }
  void UpdateJoint(std::int32_t) override {}
  void UpdateJointTree(std::int32_t) override {}
  void FlushDirty() override {}
  void GetBounds(C::BoundingBox&) const override {}
  void SetBounds(const C::BoundingBox&) override {}

 private:
  struct Joint {
    std::string name;
    std::int32_t parent;
    C::JointTransform local;
  };
  bool Valid(std::int32_t i) const { return i >= 0 && i < GetJointCount(); }
  Matrix World(std::int32_t i) const {
    if (!Valid(i)) return Dramo::ClothMath::Identity();
    Matrix local = Cloth::Joints::RotationOf(joints_[i].local.rotation);
    Dramo::ClothMath::SetRow(local, 3, Dramo::Collision::Point(joints_[i].local.translation));
    return Dramo::ClothMath::Multiply(local, World(joints_[i].parent));
  }
  std::vector<Joint> joints_;
};

struct ChainExpectation {
  std::uint32_t fileId;
  const char* entry;
  std::size_t chains;
  std::size_t collisions;  // each chain with each collider of its entry
};
constexpr ChainExpectation kChains[] = {{kCapeFile, kCapeEntry, 2, 6}, {kHairFile, kHairEntry, 1, 1}};

std::string CheckChains(const ChainExpectation& expect, std::vector<std::uint8_t>& image) {
  RestSkeleton skeleton;
  Dramo::Controller::PhysicsInstance instance(nullptr);
  instance.SetJointProxy(&skeleton);
  if (!Dramo::Controller::AddDrfToInstance(&instance, image.data(), image.size(), nullptr, nullptr))
    return "the physics reader refuses the chain data";
  const std::int32_t entry = instance.FindEntry(expect.entry);
  if (entry < 0) return std::string("has no entry named ") + expect.entry;
  auto* chains = dynamic_cast<Dramo::Controller::Misc::ChainInstance*>(instance.GetSubInstance(entry));
  if (chains == nullptr) return std::string("entry ") + expect.entry + " is not a bone-chain entry";
  if (chains->GetChainCount() != expect.chains)
    return "entry builds " + std::to_string(chains->GetChainCount()) + " chains, not " +
           std::to_string(expect.chains);
  if (chains->GetGroup().GetCollisions().Size() != expect.collisions)
    return "entry's chains have " + std::to_string(chains->GetGroup().GetCollisions().Size()) +
           " colliders, not " + std::to_string(expect.collisions);
  bool wind = false;
  for (std::size_t i = 0; i < chains->GetGroup().GetForces().Size(); ++i)
    wind = wind || chains->GetGroup().GetForces()[i]->GetKind() == Cloth::kWindForce;
  if (!wind) return "entry has no wind force";
  for (int f = 0; f < kCheckFrames; ++f) {
    instance.SetStepCount(1.0f);
    instance.Step(kStep);
  }
  for (std::size_t k = 0; k < chains->GetChainCount(); ++k) {
    const Cloth::ChainObject* strand = chains->GetChain(k);
    if (strand == nullptr) return "chain " + std::to_string(k) + " is not a bone chain";
    for (int i = 0; i < strand->GetJointCount(); ++i) {
      const Vector& p = strand->Joint(i)->position;
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return "chain " + std::to_string(k) + " joint " + std::to_string(i) + " leaves the finite numbers";
      if (i > 0 && !(p.y < strand->Joint(i - 1)->position.y))
        return "chain " + std::to_string(k) + " does not hang: joint " + std::to_string(i) +
               " is not below its parent";
    }
  }
  return std::string();
}

// The shape the rigid-shape reader makes of a written file, on a new body of
// `scene` (none when the scene gives no body or the reader no shape).
Dramo::RigidDynamics::Shape* ReadShape(Dramo::RigidDynamics::PhysicsScene& scene,
                                       std::vector<std::uint8_t>& image, const Vector& scale) {
  Dramo::RigidDynamics::RigidBody* body = scene.CreateRigidBody();
  return body == nullptr
             ? nullptr
             : Dramo::Controller::CreateRigidShapeFromDrf(body, image.data(), image.size(), scale, nullptr);
}

std::string CheckBox(const CollisionBox& box, std::vector<std::uint8_t>& image) {
  Dramo::RigidDynamics::PhysicsScene scene;
  scene.Initialize();
  std::string problem;
  Dramo::RigidDynamics::Shape* shape = ReadShape(scene, image, {1, 1, 1, 0});
  if (shape == nullptr) {
    problem = "the rigid-shape reader makes no shape of it";
  } else if (dynamic_cast<Dramo::RigidDynamics::BoxShape*>(shape) == nullptr) {
    problem = "its shape is not a box";
  } else {
    const Vector half = shape->GetParams();
    if (half.x != box.halfExtents[0] || half.y != box.halfExtents[1] || half.z != box.halfExtents[2])
      problem = std::string("box ") + box.name + " has other half extents than written";
  }
  if (problem.empty()) {
    // A ray straight down onto the box's middle meets its top where written.
    scene.Step(kStep);
    const float top = box.centre[1] + box.halfExtents[1];
    const Vector ray[2] = {{box.centre[0], top + kProbeHeight, box.centre[2], 1.0f},
                           {0.0f, -1.0f, 0.0f, 0.0f}};
    Dramo::RigidDynamics::RaycastHit hit{};
    scene.Raycast(hit, ray, ~0u, 2.0f * kProbeHeight, nullptr);
    if (hit.shapeIndex < 0 || std::fabs(hit.position.y - top) > kProbeTolerance)
      problem = std::string("box ") + box.name + "'s top is not at y = " + std::to_string(top);
  }
  scene.Finalize();
  return problem;
}

}  // namespace

std::string CheckGroundFile(std::vector<std::uint8_t> image) {
  // Far above and below any ground the scenes have.
  constexpr float kGroundProbe = 1000.0f;
  // Near the block's middle but off the mesh's vertices and edges (the
  // middle is a vertex of every cell size): the scene's ray test may miss a
  // ray through a vertex six triangles share, as an optimised build showed.
  constexpr float kProbeX = 32.3f, kProbeZ = 31.1f;
  Dramo::RigidDynamics::PhysicsScene scene;
  scene.Initialize();
  std::string problem;
  Dramo::RigidDynamics::Shape* shape = ReadShape(scene, image, {1, 1, 1, 1});
  if (shape == nullptr) {
    problem = "the rigid-shape reader makes no shape of it";
  } else if (dynamic_cast<Dramo::RigidDynamics::TriangleMeshShape*>(shape) == nullptr) {
    problem = "its shape is not a triangle mesh";
  } else {
    // The scene takes a new mesh body in with a step.
    scene.Step(1.0f / 60.0f);
    scene.Sync();
    const Vector ray[2] = {{kProbeX, kGroundProbe, kProbeZ, 1.0f}, {0.0f, -1.0f, 0.0f, 0.0f}};
    Dramo::RigidDynamics::RaycastHit hit{};
    scene.Raycast(hit, ray, ~0u, 2.0f * kGroundProbe, nullptr);
    if (hit.shapeIndex < 0 || !std::isfinite(hit.position.y))
      problem = "a ray down near the block's middle does not meet its ground";
  }
  scene.Finalize();
  return problem;
}

bool IsPhysicsKitFile(std::uint32_t fileId) {
  for (const ChainExpectation& c : kChains)
    if (c.fileId == fileId) return true;
  for (const CollisionBox& b : HallCollisionBoxes())
    if (b.fileId == fileId) return true;
  return false;
}

std::string CheckPhysicsFile(std::uint32_t fileId, std::vector<std::uint8_t> image) {
  for (const ChainExpectation& c : kChains)
    if (c.fileId == fileId) return CheckChains(c, image);
  for (const CollisionBox& b : HallCollisionBoxes())
    if (b.fileId == fileId) return CheckBox(b, image);
  return "is not a file of the physics kit";
}

}  // namespace Corvane::Tools::PhysicsKit
