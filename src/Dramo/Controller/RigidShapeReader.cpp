#include "src/Dramo/Controller/RigidShapeReader.h"

#include "src/Dramo/Controller/ClothCollisionReader.h"
#include "src/Dramo/Controller/DrfRecordAccess.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"

namespace YORB::Ulka::Engine::Dramo::Controller {

namespace {

constexpr std::size_t kRigidShapeRefs = 24, kRigidShapeRefCount = 28, kRigidShapeRefSize = 12;
constexpr std::size_t kRigidTail = 40;
constexpr float kSolidDensity = 2000.0f;
constexpr float kMeshDensity = 0.0f;

// The first shape reference with a non-zero offset of the first rigid-body
// entry active at start that has one.
const std::uint8_t* FirstActiveShape(const std::uint8_t* image) {
  for (std::uint32_t k = 0; k < Data::DrfEntryCount(image); ++k) {
    const std::uint8_t* entry = Data::DrfEntryAt(image, k);
    if (entry == nullptr || entry[Data::DrfEntry::activeAtStart] == 0 ||
        Data::DrfEntryTypeOf(entry) != Data::kDrfEntryRigidBody)
      continue;
    const std::uint8_t* refs = Records::At(entry, kRigidShapeRefs);
    if (refs == nullptr) continue;
    for (std::int32_t i = 0; i < Records::Count(entry, kRigidShapeRefCount); ++i) {
      if (const std::uint8_t* shape = Records::At(refs + kRigidShapeRefSize * static_cast<std::size_t>(i), 0))
        return shape;
    }
  }
  return nullptr;
}

}  // namespace

RigidDynamics::Shape* CreateRigidShapeFromDrf(RigidDynamics::RigidBody* body, std::uint8_t* image,
                                              std::size_t size, const Math::Vector& scale,
                                              RigidDynamics::ICompactionMemory* memory) {
  if (body == nullptr) return nullptr;
  const std::uint8_t* checked = Data::CheckDrfHeader(image, size);
  if (checked == nullptr) return nullptr;
  const std::uint8_t* shape = FirstActiveShape(checked);
  if (shape == nullptr) return nullptr;
  using Records::F32;
  RigidDynamics::Shape* made = nullptr;
  // Solid shapes of a map object weigh 2000 a unit volume; a mesh has none
  // (the plane keeps the shape's default).
  float density = kSolidDensity;
  switch (Records::U32(shape, 0)) {
    case Data::kDrfShapeSphere:
      made = body->AddSphereShape(F32(shape, kRigidTail));
      break;
    case Data::kDrfShapeBox:
      made = body->AddBoxShape(Records::Vec3(shape, kRigidTail, 0.0f));
      break;
    case Data::kDrfShapeCapsule:
      made = body->AddCapsuleShape(F32(shape, kRigidTail), F32(shape, kRigidTail + 4));
      break;
    case Data::kDrfShapeCylinder:
      made = body->AddCylinderShape(F32(shape, kRigidTail), F32(shape, kRigidTail + 4));
      break;
    case Data::kDrfShapePlane:
      made = body->AddPlaneShape({0.0f, 1.0f, 0.0f, 0.0f});
      density = RigidDynamics::Shape::kDefaultDensity;
      break;
    case Data::kDrfShapeTriangleMesh:
      made = body->AddTriangleMeshShape(Records::At(shape, kRigidTail), scale, memory);
      density = kMeshDensity;
      break;
    default:
      return nullptr;
  }
  if (made == nullptr) return nullptr;
  made->SetDensity(density);
  made->SetLocalMatrix(DrfShapeFrame(shape));
  return made;
}

}  // namespace YORB::Ulka::Engine::Dramo::Controller
