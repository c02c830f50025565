#include "src/Lay/Default/External/Fw/ScreenEnvQueries.h"

#include <cmath>

#include "src/Lay/Default/External/Dramo/LayCollisionUtils.h"
#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Library/Kinds/ScreenEnvKind.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Fw::Utils {

namespace {

namespace L = Parvel::Layout;
namespace CM = ::YORB::Ulka::Engine::Dramo::CollisionMesh;
using Dramo::ILayRigidBody;

constexpr std::uint32_t kScreenEnvType = 13;
constexpr std::uint32_t kScreenEnvMask = 1u << L::ScreenEnvRecord::kVolumeCollisionGroup;
constexpr float kPenetrationPad = 0.001f;
constexpr float kAtPointPad = 0.01f;
// The bodies GetScreenEnvInstancesAtPoint looks at (its list has fixed room).
constexpr std::size_t kAtPointRoom = 128;
constexpr float kUnitHalf = 0.5f;

CM::MeshBox BoxAround(const Math::Vector& point, float pad) {
  return {{point.x - pad, point.y - pad, point.z - pad}, {point.x + pad, point.y + pad, point.z + pad}};
}

bool IsScreenEnvInstance(const ILayoutInstanceObject* instance) {
  const L::ILayoutBaseObject* base = instance != nullptr ? instance->GetBaseObject() : nullptr;
  return base != nullptr && base->GetType() == kScreenEnvType;
}

// The point inside the body's first shape taken as a box of its half extents.
bool InsideFirstShape(const ILayRigidBody& body, const Math::Vector& point) {
  if (body.GetShapeCount() == 0) return false;
  float half[4];
  body.GetShapeValues(0, half);
  Math::Matrix toLocal;
  body.GetMatrix().InverseAffine(toLocal);
  Math::Vector local;
  toLocal.TransformPoint(local, point);
  return std::fabs(local.x) <= half[0] && std::fabs(local.y) <= half[1] && std::fabs(local.z) <= half[2];
}

class PenetratedVisitor final : public Dramo::CollisionUtils::ILayDramoRigidBodyVisitor {
 public:
  PenetratedVisitor(const Math::Vector& point, std::vector<ILayoutInstanceObject*>* out)
      : point_(point), out_(out) {}
  const std::uint32_t* GetCollisionMask() const override { return &mask_; }
  bool Visit(ILayRigidBody* body) override {
    if (out_ == nullptr) return false;
    if (body->GetUserType() != Dramo::kLayoutUserType) return true;
    ILayoutInstanceObject* instance = body->GetUserObject();
    if (!IsScreenEnvInstance(instance)) return true;
    if (InsideFirstShape(*body, point_)) out_->push_back(instance);
    return true;
  }

 private:
  std::uint32_t mask_ = kScreenEnvMask;
  Math::Vector point_;
  std::vector<ILayoutInstanceObject*>* out_;
};

}  // namespace

void GetScreenEnvInstancesPenetrated(const ILayPhysicsScene& scene, const Math::Vector& point,
                                     std::vector<ILayoutInstanceObject*>* out) {
  PenetratedVisitor visitor(point, out);
  Dramo::CollisionUtils::VisitRigidBodiesInBox(scene, BoxAround(point, kPenetrationPad), visitor);
}

ScreenEnvAtPoint GetScreenEnvInstancesAtPoint(const ILayPhysicsScene& scene, const Math::Vector& point) {
  ScreenEnvAtPoint result;
  std::vector<ILayRigidBody*> bodies;
  result.bodiesFound = Dramo::CollisionUtils::GetLayoutInstanceRigidBody(
      scene, BoxAround(point, kAtPointPad), kScreenEnvMask, bodies, kAtPointRoom);
  std::size_t stored = 0;
  for (ILayRigidBody* body : bodies) {
    if (stored == 2) break;
    if ((body->GetStatus() & Dramo::BodyStatus::kCollision) == 0) continue;
    ILayoutInstanceObject* instance = body->GetUserObject();
    const auto* volume =
        instance != nullptr
            ? dynamic_cast<const L::IScreenEnvInstanceObjectProperty*>(instance->GetInstanceProperty())
            : nullptr;
    if (volume == nullptr) continue;
    Math::Matrix toVolume;
    volume->GetWorldToVolumeMatrix(toVolume);
    Math::Vector local;
    toVolume.TransformPoint(local, point);
    if (std::fabs(local.x) <= kUnitHalf && std::fabs(local.y) <= kUnitHalf && std::fabs(local.z) <= kUnitHalf)
      result.objects[stored++] = instance->GetBaseObject();
  }
  return result;
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Fw::Utils
