#include "src/Dramo/Controller/ClothCollisionReader.h"

#include <cmath>

#include "src/Dramo/Base/Messages.h"
#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/CollisionShapes.h"
#include "src/Dramo/Controller/DrfRecordAccess.h"

namespace YORB::Ulka::Engine::Dramo::Controller {

namespace {

using namespace ClothDynamics;
using Records::F32;
using Records::U32;
using Records::U8;

constexpr const char* kUnusableShape =
    "\x83\x4e\x83\x8d\x83\x58/"
    "\x83\x7b\x81\x5b\x83\x93\x95\xa8\x97\x9d\x82\xc5\x8e\x67\x97\x70\x82\xc5\x82\xab"
    "\x82\xc8\x82\xa2\x83\x56\x83\x46\x83\x43\x83\x76\x83\x5e\x83\x43\x83\x76\x82\xaa\x8e\x77\x92\xe8\x82\xb3"
    "\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42\n";

// The head's fields.
constexpr std::size_t kBoneName = 8;
constexpr std::size_t kPosition = 16;
constexpr std::size_t kRotation = 28;
constexpr std::size_t kTail = 40;

void CopyParameters(ClothCollision& c, const std::uint8_t* shape, std::size_t at) {
  using Params = Data::DrfCollisionParameters;
  c.friction = F32(shape, at + Params::collisionParamA);
  c.response = F32(shape, at + Params::collisionParamB);
  c.responseMode = static_cast<std::int32_t>(U32(shape, at + Params::collisionWord));
}

Matrix JointMatrix(JointProxy* joints, const char* bone) {
  Matrix m;
  joints->GetWorldMatrix(m, FindBone(joints, bone));
  return m;
}

}  // namespace

Matrix DrfShapeFrame(const std::uint8_t* shape) {
  const float ax = F32(shape, kRotation), ay = F32(shape, kRotation + 4), az = F32(shape, kRotation + 8);
  const float cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay), cz = std::cos(az),
              sz = std::sin(az);
  Matrix m = ClothMath::Identity();
  ClothMath::SetRow(m, 0, {cy * cz, cy * sz, -sy, 0.0f});
  ClothMath::SetRow(m, 1, {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy, 0.0f});
  ClothMath::SetRow(m, 2, {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy, 0.0f});
  ClothMath::SetRow(m, 3, Records::Vec3(shape, kPosition, 1.0f));
  return m;
}

ICollision* CreateClothCollisionFromDrfShape(JointProxy* joints, const std::uint8_t* shape, float s) {
  if (joints == nullptr || shape == nullptr) return nullptr;
  const std::uint32_t type = U32(shape, 0);
  // The image check leaves records of unknown types whole, head included:
  // nothing past the type is read of them.
  if (type < Data::kDrfShapeSphere || type > Data::kDrfShapeThreePointPlane) {
    Base::Misc::ReportMessage("%s", kUnusableShape);
    return nullptr;
  }
  const char* bone = Records::Name(shape, kBoneName);
  const Vector local = Records::Vec3(shape, kPosition, 1.0f);
  switch (type) {
    case Data::kDrfShapeSphere: {
      const Vector centre = ClothMath::TransformPoint(local, JointMatrix(joints, bone));
      const float radius = F32(shape, kTail) * s;
      if (U8(shape, 56) != 0) {
        auto* c = new InsideSphereCollision(centre, radius);
        if (c == nullptr) return nullptr;
        CopyParameters(*c, shape, 44);
        c->Attach(joints, bone, local);
        return c;
      }
      auto* c = new SphereCollision(centre, radius);
      if (c == nullptr) return nullptr;
      CopyParameters(*c, shape, 44);
      c->Attach(joints, bone, local);
      return c;
    }
    case Data::kDrfShapeCapsule: {
      const Matrix frame = DrfShapeFrame(shape);
      const float h = F32(shape, kTail + 4) * s * 0.5f;
      const Vector la = ClothMath::TransformPoint({0.0f, h, 0.0f, 1.0f}, frame);
      const Vector lb = ClothMath::TransformPoint({0.0f, -h, 0.0f, 1.0f}, frame);
      const Matrix j = JointMatrix(joints, bone);
      const Vector a = ClothMath::TransformPoint(la, j), b = ClothMath::TransformPoint(lb, j);
      const float radius = F32(shape, kTail) * s;
      if (U8(shape, 60) != 0) {
        auto* c = new InsideCapsuleCollision(a, b, radius);
        if (c == nullptr) return nullptr;
        CopyParameters(*c, shape, 48);
        c->Attach(joints, bone, bone, la, lb);
        return c;
      }
      auto* c = new CapsuleCollision(a, b, radius);
      if (c == nullptr) return nullptr;
      CopyParameters(*c, shape, 48);
      c->Attach(joints, bone, bone, la, lb);
      return c;
    }
    case Data::kDrfShapeEllipsoid: {
      Matrix frame = DrfShapeFrame(shape);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) frame.m[r][c] *= F32(shape, kTail + 4 * static_cast<std::size_t>(r));
      EllipsoidCollision* c =
          U8(shape, 64) != 0 ? new InsideEllipsoidCollision(frame) : new EllipsoidCollision(frame);
      if (c == nullptr) return nullptr;
      CopyParameters(*c, shape, 52);
      c->Attach(joints, bone, frame);
      return c;
    }
    case Data::kDrfShapePlane:
    case Data::kDrfShapeLockPlane: {
      const Matrix frame = DrfShapeFrame(shape);
      const Vector normal = ClothMath::RowOf(frame, 1);
      const Vector point = ClothMath::RowOf(frame, 3);
      const bool plane = U32(shape, 0) == Data::kDrfShapePlane;
      const std::uint8_t flags = plane ? U8(shape, 52) : 0;
      if (!plane || (flags & 1u) != 0) {
        auto* c = new LockPlaneCollision({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
        if (c == nullptr) return nullptr;
        c->Attach(joints, bone, point, normal);
        if ((flags & 2u) != 0) c->drawSize = F32(shape, 56);
        return c;
      }
      auto* c = new PlaneCollision({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.0f});
      if (c == nullptr) return nullptr;
      c->Attach(joints, bone, point, normal);
      CopyParameters(*c, shape, kTail);
      if ((flags & 2u) != 0) c->drawSize = F32(shape, 56);
      return c;
    }
    case Data::kDrfShapeBoneCapsule: {
      const char* bone2 = Records::Name(shape, kTail);
      const Vector local2 = Records::Vec3(shape, 44, 1.0f);
      const Vector a = ClothMath::TransformPoint(local, JointMatrix(joints, bone));
      const Vector b = ClothMath::TransformPoint(local2, JointMatrix(joints, bone2));
      const float radius = F32(shape, 56) * s;
      ClothCollision* c = nullptr;
      if ((U8(shape, 72) & 1u) != 0) {
        auto* inside = new InsideCapsuleCollision(a, b, radius);
        if (inside != nullptr) inside->Attach(joints, bone, bone2, local, local2);
        c = inside;
      } else {
        auto* outside = new CapsuleCollision(a, b, radius);
        if (outside != nullptr) outside->Attach(joints, bone, bone2, local, local2);
        c = outside;
      }
      if (c != nullptr) CopyParameters(*c, shape, 60);
      return c;
    }
    case Data::kDrfShapeThreePointPlane: {
      auto* c = new ThreePointPlaneCollision((U8(shape, 84) & 2u) != 0);
      if (c == nullptr) return nullptr;
      CopyParameters(*c, shape, 72);
      const char* const names[3] = {bone, Records::Name(shape, kTail), Records::Name(shape, 56)};
      const Vector points[3] = {local, Records::Vec3(shape, 44, 1.0f), Records::Vec3(shape, 60, 1.0f)};
      c->Attach(joints, names, points);
      return c;
    }
    default:
      Base::Misc::ReportMessage("%s", kUnusableShape);
      return nullptr;
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::Controller
