#include "src/Lay/Default/External/Dramo/LayoutPhysicsAdapter.h"

#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/Shape.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo {

namespace CM = ::YORB::Ulka::Engine::Dramo::CollisionMesh;
using namespace ::YORB::Ulka::Engine::Dramo::RigidDynamics;
using LayoutKind = ShapeKind;

namespace {

// Status bits that have a setter of their own in the library (it also
// carries them to every shape); the rest are kept in the body's flag word.
constexpr std::uint16_t kStatusWithSetters = kBodyCollisionEnabled | kBodyIgnored;
// Shape flags the layout may switch.
constexpr std::uint16_t kLayoutShapeFlags = kShapeIgnored | kShapeFlag1 | kShapeFlag2 | kShapeCollidable;

Matrix Identity() {
  Matrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

}  // namespace

LayoutRigidBody::LayoutRigidBody(LayoutPhysicsScene& scene, RigidBody* body, std::uint64_t id)
    : scene_(scene), body_(body), id_(id) {}

LayoutRigidBody::~LayoutRigidBody() {
  delete body_;
}

std::uint16_t LayoutRigidBody::GetStatus() const {
  const BodyState* state = body_->GetState();
  return state != nullptr ? state->flags : 0;
}

void LayoutRigidBody::SetStatus(std::uint16_t status) {
  BodyState* state = body_->GetState();
  if (state == nullptr) return;
  body_->SetCollisionEnabled((status & kBodyCollisionEnabled) != 0);
  body_->SetIgnored((status & kBodyIgnored) != 0);
  state->flags =
      static_cast<std::uint16_t>((state->flags & kStatusWithSetters) | (status & ~kStatusWithSetters));
}

Math::Vector LayoutRigidBody::GetPosition() const {
  return body_->GetPosition();
}

void LayoutRigidBody::SetPosition(const Math::Vector& position) {
  body_->SetPosition(position);
}

Math::Vector LayoutRigidBody::GetRotation() const {
  return body_->GetOrientation();
}

void LayoutRigidBody::SetRotation(const Math::Vector& quaternion) {
  body_->SetOrientation(quaternion);
}

void LayoutRigidBody::SetRotationEuler(const Math::Vector& angles) {
  body_->SetRotation(angles);
}

Math::Vector LayoutRigidBody::GetRotationEuler() const {
  return body_->GetRotation();
}

void LayoutRigidBody::SetRotationMatrix(const Math::Vector rows[3]) {
  Matrix m = Identity();
  for (int r = 0; r < 3; ++r) {
    m.m[r][0] = rows[r].x;
    m.m[r][1] = rows[r].y;
    m.m[r][2] = rows[r].z;
  }
  body_->SetRotationMatrix(m);
}

Math::Matrix LayoutRigidBody::GetRotationMatrix() const {
  Matrix m = body_->GetMatrix();
  m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
  m.m[3][3] = 1.0f;
  return m;
}

Math::Matrix LayoutRigidBody::GetMatrix() const {
  return body_->GetMatrix();
}

Shape* LayoutRigidBody::MakeShape(const LayShapeDesc& desc) {
  const float* v = desc.values;
  switch (static_cast<LayoutKind>(desc.kind)) {
    case LayoutKind::kBox:
      return body_->AddBoxShape(Vector{v[0], v[1], v[2], 0.0f});
    case LayoutKind::kSphere:
      return body_->AddSphereShape(v[0]);
    case LayoutKind::kPlane:
      return body_->AddPlaneShape(Vector{v[0], v[1], v[2], v[3]});
    case LayoutKind::kCapsule:
      return body_->AddCapsuleShape(v[0], v[1]);
    case LayoutKind::kCylinder:
      return body_->AddCylinderShape(v[0], v[1]);
    case LayoutKind::kEllipse:
      return body_->AddEllipseShape(Vector{v[0], v[1], v[2], 0.0f});
    case LayoutKind::kHemisphere:
      return body_->AddHemiSphereShape(Vector{v[0], v[1], v[2], 0.0f});
    case LayoutKind::kMesh:
      // The scene's mesh reader checks the block before any walk reads it.
      if (desc.mesh == nullptr || !desc.mesh->IsValid()) return nullptr;
      return body_->AddTriangleMeshShape(desc.mesh->data, Vector{v[0], v[1], v[2], 1.0f}, nullptr);
    case LayoutKind::kResource: {
      const ResourceShapeMaker maker = scene_.GetResourceShapeMaker();
      if (maker == nullptr || desc.resource == nullptr) return nullptr;
      return maker(*body_, desc.resource, Vector{v[0], v[1], v[2], 1.0f});
    }
    default:
      return nullptr;
  }
}

bool LayoutRigidBody::AddShape(const LayShapeDesc& desc) {
  Shape* shape = MakeShape(desc);
  if (shape == nullptr) return false;
  shape->SetAttribute(desc.attribute);
  shapes_.push_back({shape, desc});
  return true;
}

void LayoutRigidBody::RemoveAllShapes() {
  for (const ShapeEntry& entry : shapes_) body_->DetachShape(entry.shape);
  shapes_.clear();
}

ShapeKind LayoutRigidBody::GetShapeKind(std::uint32_t shape) const {
  const ShapeEntry* entry = Entry(shape);
  return entry != nullptr ? static_cast<LayoutKind>(entry->desc.kind) : LayoutKind::kBox;
}

std::uint32_t LayoutRigidBody::GetShapeFlags(std::uint32_t shape) const {
  const ShapeEntry* entry = Entry(shape);
  const ShapeRecord* record = entry != nullptr ? entry->shape->GetShapeRecord() : nullptr;
  return record != nullptr ? record->flags & kLayoutShapeFlags : 0;
}

void LayoutRigidBody::SetShapeFlags(std::uint32_t shape, std::uint32_t flags) {
  const ShapeEntry* entry = Entry(shape);
  ShapeRecord* record = entry != nullptr ? entry->shape->GetShapeRecord() : nullptr;
  if (record == nullptr) return;
  record->flags =
      static_cast<std::uint16_t>((record->flags & ~kLayoutShapeFlags) | (flags & kLayoutShapeFlags));
}

void LayoutRigidBody::SetShapeGroup(std::uint32_t shape, std::uint32_t group) {
  if (const ShapeEntry* entry = Entry(shape)) entry->shape->SetGroup(static_cast<std::uint8_t>(group & 31u));
}

const CM::MeshView* LayoutRigidBody::GetShapeMesh(std::uint32_t shape) const {
  const ShapeEntry* entry = Entry(shape);
  return entry != nullptr ? entry->desc.mesh : nullptr;
}

void LayoutRigidBody::GetShapeValues(std::uint32_t shape, float (&out)[4]) const {
  const ShapeEntry* entry = Entry(shape);
  for (int k = 0; k < 4; ++k) out[k] = entry != nullptr ? entry->desc.values[k] : 0.0f;
}

Math::Matrix LayoutRigidBody::GetShapeMatrix(std::uint32_t shape) const {
  const ShapeEntry* entry = Entry(shape);
  const ShapeRecord* record = entry != nullptr ? entry->shape->GetShapeRecord() : nullptr;
  return record != nullptr ? record->localMatrix : Identity();
}

void LayoutRigidBody::ClearActivity() {
  if (BodyState* state = body_->GetState()) state->restCounter = 0;
}

void LayoutRigidBody::SetContactHandler(ContactHandler handler, void* user, std::uint32_t flags) {
  (void)flags;  // the library reports every contact state to the body's callback
  handler_ = handler;
  handlerUser_ = user;
  body_->Callback() = handler != nullptr
                          ? BodyCallback::FromMember<LayoutRigidBody, &LayoutRigidBody::OnCollision>(this)
                          : BodyCallback{};
}

void LayoutRigidBody::OnCollision(const CollisionEvent* event) {
  if (event == nullptr || handler_ == nullptr) return;
  const RigidBody* other = event->first == body_ ? event->second : event->first;
  handler_(handlerUser_, scene_.Find(other), this, event->word);
}

LayoutPhysicsScene::~LayoutPhysicsScene() {
  bodies_.clear();
}

ILayRigidBody* LayoutPhysicsScene::CreateBody() {
  RigidBody* body = scene_.CreateRigidBody();
  if (body == nullptr) return nullptr;
  if (body->GetStateIndex() < 0) {
    delete body;
    return nullptr;
  }
  auto adapter = std::make_unique<LayoutRigidBody>(*this, body, nextId_++);
  LayoutRigidBody* made = adapter.get();
  bodies_.emplace(body, std::move(adapter));
  return made;
}

void LayoutPhysicsScene::DestroyBody(ILayRigidBody* body) {
  auto* adapter = dynamic_cast<LayoutRigidBody*>(body);
  if (adapter != nullptr) bodies_.erase(adapter->Body());
}

bool LayoutPhysicsScene::Raycast(const SceneRayQuery& query, SceneRayHit& hit) {
  const Vector ray[2] = {Vector{query.origin.x, query.origin.y, query.origin.z, 1.0f},
                         Vector{query.direction.x, query.direction.y, query.direction.z, 0.0f}};
  RaycastHit found{};
  scene_.Raycast(found, ray, query.mask, query.maximumDistance, nullptr);
  if (found.shapeIndex < 0) return false;
  hit.position = Math::Vector{found.position.x, found.position.y, found.position.z, 1.0f};
  hit.normal = Math::Vector{found.normal.x, found.normal.y, found.normal.z, 0.0f};
  hit.face = found.triangleId != kNoTriangle ? found.triangleId : 0;
  hit.body = Find(found.body);
  return true;
}

CM::BroadphaseTreeView LayoutPhysicsScene::GetBroadphase() const {
  RigidWorld* world = scene_.GetWorld();
  if (world == nullptr || world->Tree().Root() < 0) return {};
  const BroadPhaseTree& tree = world->Tree();
  nodes_.resize(static_cast<std::size_t>(tree.NodeCount()));
  for (std::int32_t i = 0; i < tree.NodeCount(); ++i) {
    const BroadPhaseNode& from = tree.Nodes()[i];
    CM::BroadphaseNode& to = nodes_[static_cast<std::size_t>(i)];
    for (int k = 0; k < 4; ++k) {
      to.min[k] = (&from.min.x)[k];
      to.max[k] = (&from.max.x)[k];
    }
    to.leaf = from.shape;
    to.next = from.next;
    to.escape = from.escape;
    to.body = from.bodyIndex;
    to.group = from.group;
  }
  return {nodes_.data(), tree.NodeCount(), tree.Root()};
}

ILayRigidBody* LayoutPhysicsScene::GetBodyOfRecord(std::int32_t record) const {
  if (record < 0) return nullptr;
  for (const auto& [body, adapter] : bodies_)
    if (body->GetStateIndex() == record) return adapter.get();
  return nullptr;
}

LayoutRigidBody* LayoutPhysicsScene::Find(const RigidBody* body) const {
  const auto found = bodies_.find(body);
  return found != bodies_.end() ? found->second.get() : nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo
