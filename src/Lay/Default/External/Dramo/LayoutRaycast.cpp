#include "src/Lay/Default/External/Dramo/LayoutRaycast.h"

#include <cmath>

#include "src/Lay/Default/External/Dramo/LayPhysicsManager.h"
#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"
#include "src/Lay/Interfaces/ILayExternalObjectManager.h"
#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObjectProperty.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo {

namespace CM = ::YORB::Ulka::Engine::Dramo::CollisionMesh;
namespace L = Parvel::Layout;

LayoutRaycastHit::~LayoutRaycastHit() {
  SetHitBody(nullptr);
}

void LayoutRaycastHit::Initialize() {
  SetHitBody(nullptr);
  position = {0, 0, 0, 1};
  normal = {0, 1, 0, 1};
  face = 0;
  reserved = 0;
  instance = nullptr;
  drawEnv = nullptr;
  shadowId = 0;
}

void LayoutRaycastHit::SetHitBody(LayRigidBodyManipulator* body) {
  if (body == body_) return;
  LayRigidBodyManipulator* old = body_;
  body_ = body;
  if (body_ != nullptr) body_->AddRef();
  if (old != nullptr) old->Release();
}

namespace {

// Byte `face` of the named attribute of the body's mesh; false without one.
bool FaceByte(const LayRigidBodyManipulator& body, const char* name, std::uint32_t face, std::uint8_t& out) {
  const CM::AttributeTableView table = LayPhysicsManager::GetAttributeTable(body.GetMeshData());
  const std::int32_t index = CM::FindAttribute(table, name);
  return index >= 0 && CM::GetAttributeByte(table, static_cast<std::uint32_t>(index), face, out);
}

LayPhysicsManager* PhysicsManager() {
  Parvel::External::ILayExternalObjectManager* external = Parvel::API::GetLayExternalObjectManager();
  return external != nullptr ? dynamic_cast<LayPhysicsManager*>(external->GetPhysicsManager()) : nullptr;
}

}  // namespace

bool RaycastLayout(const LayoutRaycastQuery& query, LayoutRaycastHit& hit) {
  if (Parvel::API::GetLayoutSystem() == nullptr) return false;
  L::ILayoutWorld* world = Parvel::API::GetLayoutWorld();
  L::ILayoutManager* layout = world != nullptr ? world->FindLayoutManagerById(query.layoutId) : nullptr;
  if (layout == nullptr) return false;
  const double d[4] = {double{query.end.x} - query.start.x, double{query.end.y} - query.start.y,
                       double{query.end.z} - query.start.z, double{query.end.w} - query.start.w};
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3]);
  // A ray from a point to itself has no direction.
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  LayPhysicsManager* physics = PhysicsManager();
  if (physics == nullptr) return false;
  RaycastInput input;
  input.origin = query.start;
  input.direction = {static_cast<float>(d[0] / length), static_cast<float>(d[1] / length),
                     static_cast<float>(d[2] / length), 0.0f};
  input.maximumDistance = static_cast<float>(length);
  input.mask = query.mask;
  input.filter = query.filter;
  RaycastResult local;
  if (!physics->Raycast(input, local)) return false;
  hit.position = local.position;
  hit.normal = local.normal;
  hit.face = local.face;
  LayRigidBodyManipulator* body = local.GetBody();
  hit.SetHitBody(body);
  if (body == nullptr) return false;
  body->Release();  // the reference the ray query handed to its caller

  bool result = false;
  L::ILayoutInstanceObject* owner = body->GetUserObject();
  L::ILayoutBaseObject* base = owner != nullptr ? owner->GetBaseObject() : nullptr;
  if (base == nullptr || base->GetType() != kAttributeKind) return false;
  const L::ILayoutInstanceObjectProperty* property = owner->GetInstanceProperty();
  if (property != nullptr && property->GetType() == kAttributeKind) {
    hit.instance = owner;
    result = true;
  }
  std::uint8_t value = 0;
  if (query.wantDrawEnv != 0 && FaceByte(*body, kDrawEnvAttribute, hit.face, value)) {
    const auto* manager = dynamic_cast<const L::LayoutManager*>(layout);
    Parvel::LayoutDrawEnvContainer* container = manager != nullptr ? manager->GetDrawEnvContainer() : nullptr;
    if (container != nullptr) hit.drawEnv = container->FindByRecord(layout->FindDrawEnvValue(value));
  }
  if (query.wantShadowId != 0 && FaceByte(*body, kShadowIdAttribute, hit.face, value)) hit.shadowId = value;
  return result;
}

bool FindScreenEnvOnSegment(const LayoutSegment& segment, L::ILayoutInstanceObject** out) {
  if (Parvel::API::GetLayoutSystem() == nullptr || Parvel::API::GetLayoutWorld() == nullptr) return false;
  if (Parvel::API::GetLayoutWorld()->FindLayoutManagerById(segment.layoutId) == nullptr) return false;
  const Math::Vector& e = segment.extent;
  const double length = std::sqrt(double{e.x} * e.x + double{e.y} * e.y + double{e.z} * e.z);
  if (!(length >= kShortestSegment) || !std::isfinite(length)) return false;
  LayPhysicsManager* physics = PhysicsManager();
  if (physics == nullptr) return false;
  RaycastInput input;
  input.origin = {segment.centre.x - e.x * 0.5f, segment.centre.y - e.y * 0.5f, segment.centre.z - e.z * 0.5f,
                  1.0f};
  input.direction = {static_cast<float>(e.x / length), static_cast<float>(e.y / length),
                     static_cast<float>(e.z / length), 0.0f};
  input.maximumDistance = static_cast<float>(length);
  input.mask = segment.mask;
  RaycastResult result;
  if (!physics->Raycast(input, result)) return false;
  LayRigidBodyManipulator* body = result.GetBody();
  if (body == nullptr) return false;
  body->Release();  // the reference the ray query handed to its caller
  L::ILayoutInstanceObject* owner = body->GetUserObject();
  const L::ILayoutBaseObject* base = owner != nullptr ? owner->GetBaseObject() : nullptr;
  if (base == nullptr || base->GetType() != kScreenEnvKind) return false;
  if (out != nullptr) *out = owner;
  return true;
}

bool RaycastLayoutSimple(const Math::Vector& start, const Math::Vector& end, std::uint32_t mask,
                         std::uint32_t layoutId, LayoutRaycastHit& hit) {
  LayoutRaycastQuery query;
  query.start = start;
  query.end = end;
  query.mask = mask;
  query.layoutId = layoutId;
  return RaycastLayout(query, hit);
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo
