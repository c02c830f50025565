#include "src/Dramo/RigidDynamics/RigidBody.h"

#include <cmath>

#include "src/Dramo/RigidDynamics/RigidWorld.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/RigidDynamics/WorldBounds.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

constexpr float kHalf = 0.5f;
constexpr float kQuarter = 0.25f;

// Quaternion of the rotation rows m (row-vector convention).
Vector QuaternionOf(const float m[3][3]) {
  const float tr = m[0][0] + m[1][1] + m[2][2];
  if (tr > 0) {
    const float w = std::sqrt(1 + tr) * kHalf;
    const float k = kQuarter / w;
    return Vector{(m[1][2] - m[2][1]) * k, (m[2][0] - m[0][2]) * k, (m[0][1] - m[1][0]) * k, w};
  }
  if (m[2][2] > m[0][0] && m[2][2] > m[1][1]) {
    const float z = std::sqrt(1 + m[2][2] - m[0][0] - m[1][1]) * kHalf;
    const float k = kQuarter / z;
    return Vector{(m[0][2] + m[2][0]) * k, (m[1][2] + m[2][1]) * k, z, (m[0][1] - m[1][0]) * k};
  }
  if (m[1][1] > m[0][0]) {
    const float y = std::sqrt(1 + m[1][1] - m[0][0] - m[2][2]) * kHalf;
    const float k = kQuarter / y;
    return Vector{(m[0][1] + m[1][0]) * k, y, (m[1][2] + m[2][1]) * k, (m[2][0] - m[0][2]) * k};
  }
  const float x = std::sqrt(1 + m[0][0] - m[1][1] - m[2][2]) * kHalf;
  const float k = kQuarter / x;
  return Vector{x, (m[0][1] + m[1][0]) * k, (m[0][2] + m[2][0]) * k, (m[1][2] - m[2][1]) * k};
}

}  // namespace

RigidBody::RigidBody(RigidWorld& world) : world_(&world) {
  {
    Base::ScopedLock lock(world.Lock());
    world.LinkBody(this);
    stateIndex_ = world.TakeBodyState();
    statePool_ = &world.Bodies();
  }
  BodyState* state = GetState();
  if (state == nullptr) return;
  state->flags = kBodyInitialFlags;
  state->firstShapeRecord = -1;
  state->position = Vector{0, 0, 0, 1};
  state->orientation = Vector{0, 0, 0, 1};
  state->owner = this;
  state->margin = kDefaultMargin;
  state->restCounter = 0;
  state->reserved = 0;
}

RigidBody::~RigidBody() {
  if (stateIndex_ >= 0) {
    Base::ScopedLock lock(world_->Lock());
    while (firstShape_ != nullptr) DetachShape(firstShape_);
    // Clears the owner after dropping the events that name it.
    world_->ReleaseBodyState(stateIndex_);
  }
  stateIndex_ = -1;
  world_->UnlinkBody(this);
}

BodyState* RigidBody::GetState() const {
  return stateIndex_ < 0 ? nullptr : &(*statePool_)[stateIndex_];
}

std::uint16_t RigidBody::Flags() const {
  const BodyState* state = GetState();
  return state == nullptr ? 0 : state->flags;
}

void RigidBody::SetPosition(const Vector& position) {
  if (BodyState* state = GetState()) {
    const Vector start = state->position;
    state->position = Vector{position.x, position.y, position.z, 1.0f};
    state->restCounter = 0;
    if (range_ != nullptr) world_->QueueRangeMove(*this, start, state->position);
  }
}

Vector RigidBody::GetPosition() const {
  const BodyState* state = GetState();
  return state == nullptr ? Vector{} : state->position;
}

void RigidBody::Translate(const Vector& offset) {
  if (BodyState* state = GetState()) {
    const Vector start = state->position;
    state->position.Add(state->position, offset);
    state->restCounter = 0;
    if (range_ != nullptr) world_->QueueRangeMove(*this, start, state->position);
  }
}

ContactList& RigidBody::TestMove(ContactList& result, const Vector& displacement, CollisionMask mask) {
  world_->Sync();
  result.Release();
  Base::ScopedLock lock(world_->Lock());
  ContactList found;
  world_->CollideBody(found, *this, displacement, mask.groupBits, mask.filter);
  result = found;
  found.Release();
  return result;
}

void RigidBody::SetShapesFlagBit1(bool on) {
  for (Shape* shape = firstShape_; shape != nullptr; shape = shape->olderShape) shape->SetFlagBit1(on);
}

void RigidBody::SetShapesFlagBit2(bool on) {
  for (Shape* shape = firstShape_; shape != nullptr; shape = shape->olderShape) shape->SetFlagBit2(on);
}

void RigidBody::SetOrientation(const Vector& quaternion) {
  if (BodyState* state = GetState()) {
    state->orientation = quaternion;
    state->restCounter = 0;
  }
}

Vector RigidBody::GetOrientation() const {
  const BodyState* state = GetState();
  return state == nullptr ? Vector{} : state->orientation;
}

void RigidBody::SetRotation(const Vector& angles) {
  const float cx = std::cos(angles.x), sx = std::sin(angles.x);
  const float cy = std::cos(angles.y), sy = std::sin(angles.y);
  const float cz = std::cos(angles.z), sz = std::sin(angles.z);
  const float m[3][3] = {{cy * cz, cy * sz, -sy},
                         {sx * sy * cz - cx * sz, cx * cz + sx * sy * sz, sx * cy},
                         {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy}};
  SetOrientation(QuaternionOf(m));
}

void RigidBody::SetRotationMatrix(const Matrix& matrix) {
  const float m[3][3] = {{matrix.m[0][0], matrix.m[0][1], matrix.m[0][2]},
                         {matrix.m[1][0], matrix.m[1][1], matrix.m[1][2]},
                         {matrix.m[2][0], matrix.m[2][1], matrix.m[2][2]}};
  SetOrientation(QuaternionOf(m));
}

Matrix RigidBody::GetMatrix() const {
  Matrix out{};
  QuaternionToMatrix(GetOrientation(), GetPosition(), out);
  return out;
}

Vector RigidBody::GetRotation() const {
  const Matrix matrix = GetMatrix();
  const auto& m = matrix.m;
  const float s = m[2][2] >= 0 ? 1.0f : -1.0f;
  const float y = std::atan2(-m[0][2], s * std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1]));
  const float z = std::atan2(s * m[0][1], s * m[0][0]);
  // Row 1 turned back by Z, then by Y, leaves the rotation about X.
  const float cz = std::cos(z), sz = std::sin(z), cy = std::cos(y), sy = std::sin(y);
  const float a = m[1][0], b = m[1][1], c = m[1][2];
  const float u = a * cz + b * sz;
  const float v = -a * sz + b * cz;
  const float w = u * sy + c * cy;
  return Vector{std::atan2(w, v), y, z, 0.0f};
}

void RigidBody::ForEachRecord(void (*apply)(ShapeRecord&, std::uint32_t), std::uint32_t value) {
  const BodyState* state = GetState();
  if (state == nullptr) return;
  SlotPool<ShapeRecord>& records = world_->ShapeRecords();
  for (std::int32_t r = state->firstShapeRecord; r >= 0; r = records[r].nextRecord) apply(records[r], value);
}

void RigidBody::SetCollisionGroup(std::uint8_t group) {
  ForEachRecord([](ShapeRecord& record, std::uint32_t g) { record.group = static_cast<std::uint8_t>(g); },
                group % kGroupCount);
}

void RigidBody::SetCollisionEnabled(bool on) {
  BodyState* state = GetState();
  if (state == nullptr) return;
  const bool enabled = state->flags & kBodyCollisionEnabled;
  if (on == enabled) return;
  if (on) {
    state->flags |= kBodyCollisionEnabled;
    state->restCounter = 0;
  } else {
    state->flags &= static_cast<std::uint16_t>(~kBodyCollisionEnabled);
  }
  ForEachRecord(
      [](ShapeRecord& record, std::uint32_t set) {
        record.flags = static_cast<std::uint16_t>(set ? record.flags | kShapeCollidable
                                                      : record.flags & ~kShapeCollidable);
      },
      on ? 1 : 0);
}

void RigidBody::SetIgnored(bool on) {
  BodyState* state = GetState();
  if (state == nullptr) return;
  state->flags = static_cast<std::uint16_t>(on ? state->flags | kBodyIgnored : state->flags & ~kBodyIgnored);
  ForEachRecord(
      [](ShapeRecord& record, std::uint32_t set) {
        record.flags =
            static_cast<std::uint16_t>(set ? record.flags | kShapeIgnored : record.flags & ~kShapeIgnored);
      },
      on ? 1 : 0);
}

void RigidBody::SetMutualCallback(bool on) {
  BodyState* state = GetState();
  if (state == nullptr) return;
  state->flags = static_cast<std::uint16_t>(on ? state->flags | kBodyMutualCallback
                                               : state->flags & ~kBodyMutualCallback);
}

float RigidBody::GetMargin() const {
  const BodyState* state = GetState();
  return state == nullptr ? 0.0f : state->margin;
}

void RigidBody::AttachShape(Shape* shape) {
  BodyState* state = GetState();
  ShapeRecord* record = shape->GetShapeRecord();
  if (state == nullptr || record == nullptr) return;
  record->flags =
      static_cast<std::uint16_t>((state->flags & kBodyCollisionEnabled) ? record->flags | kShapeCollidable
                                                                        : record->flags & ~kShapeCollidable);
  const std::int32_t index = shape->GetRecordIndex();
  SlotPool<ShapeRecord>& records = world_->ShapeRecords();
  if (state->firstShapeRecord >= 0) {
    records[state->firstShapeRecord].prevRecord = index;
    record->nextRecord = state->firstShapeRecord;
  }
  state->firstShapeRecord = index;
  if (firstShape_ != nullptr) {
    firstShape_->newerShape = shape;
    shape->olderShape = firstShape_;
  }
  firstShape_ = shape;
}

void RigidBody::DetachShape(Shape* shape) {
  BodyState* state = GetState();
  ShapeRecord* record = shape->GetShapeRecord();
  if (state != nullptr && record != nullptr) {
    SlotPool<ShapeRecord>& records = world_->ShapeRecords();
    if (record->prevRecord < 0) {
      state->firstShapeRecord = record->nextRecord;
    } else {
      records[record->prevRecord].nextRecord = record->nextRecord;
    }
    if (record->nextRecord >= 0) records[record->nextRecord].prevRecord = record->prevRecord;
    record->prevRecord = record->nextRecord = -1;
  }
  if (shape->newerShape == nullptr) {
    if (firstShape_ == shape) firstShape_ = shape->olderShape;
  } else {
    shape->newerShape->olderShape = shape->olderShape;
  }
  if (shape->olderShape != nullptr) shape->olderShape->newerShape = shape->newerShape;
  shape->olderShape = shape->newerShape = nullptr;
  delete shape;
}

template <typename T>
T* RigidBody::Attach(T* shape) {
  if (shape == nullptr) return nullptr;
  if (!shape->HasRecord()) {
    delete shape;
    return nullptr;
  }
  AttachShape(shape);
  return shape;
}

Shape* RigidBody::AddBoxShape(const Vector& halfExtents) {
  Shape* shape = Attach(new BoxShape(*this));
  if (shape != nullptr) shape->SetParams3(halfExtents);
  return shape;
}

Shape* RigidBody::AddPlaneShape(const Vector& plane) {
  Shape* shape = Attach(new PlaneShape(*this));
  if (shape != nullptr) shape->SetParams3(plane);
  return shape;
}

Shape* RigidBody::AddSphereShape(float radius) {
  Shape* shape = Attach(new SphereShape(*this));
  if (shape != nullptr) shape->SetRadius(radius);
  return shape;
}

Shape* RigidBody::AddCapsuleShape(float radius, float length) {
  Shape* shape = Attach(new CapsuleShape(*this));
  if (shape != nullptr) {
    shape->SetParam0(radius);
    shape->SetParam1(length);
  }
  return shape;
}

Shape* RigidBody::AddCylinderShape(float radius, float height) {
  Shape* shape = Attach(new CylinderShape(*this));
  if (shape != nullptr) {
    shape->SetParam0(radius);
    shape->SetParam1(height);
  }
  return shape;
}

Shape* RigidBody::AddEllipseShape(const Vector& radii) {
  Shape* shape = Attach(new EllipseShape(*this));
  if (shape != nullptr) shape->SetParams(radii);
  return shape;
}

Shape* RigidBody::AddHemiSphereShape(const Vector& radii) {
  Shape* shape = Attach(new HemiSphereShape(*this));
  if (shape != nullptr) shape->SetParams(radii);
  return shape;
}

Shape* RigidBody::AddConvexShape() {
  return Attach(new ConvexShape(*this));
}

Shape* RigidBody::AddTriangleMeshShape(const void* meshData, const Vector& scale, ICompactionMemory* memory) {
  TriangleMeshShape* shape = Attach(new TriangleMeshShape(*this, scale));
  if (shape == nullptr || meshData == nullptr) return shape;
  auto* holder = new MeshHolder();
  if (holder == nullptr) return shape;
  holder->Register(meshData, memory != nullptr ? memory : &DefaultMeshCompactionMemory());
  shape->SetMeshHolder(holder, true);
  return shape;
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
