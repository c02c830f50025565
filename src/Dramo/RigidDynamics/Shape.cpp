#include "src/Dramo/RigidDynamics/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/RigidWorld.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

constexpr float kFourThirdsPi = 4.1887903f;
constexpr float kLargestDensity = 1e10f;
constexpr float kInertiaFactor = 2.5f;
constexpr float kDomeCentroid = 0.375f;

Matrix Identity() {
  Matrix m{};
  m.SetIdentity();
  return m;
}

void ScaleRows(Matrix& m, float x, float y, float z) {
  const float s[3] = {x, y, z};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) m.m[r][c] *= s[r];
  }
}

template <typename T>
T Read(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

}  // namespace

Shape::Shape(RigidBody& body) : world_(body.GetWorld()), body_(&body) {
  world_->LinkShape(this);
  recordIndex_ = world_->TakeShapeRecord();
}

Shape::~Shape() {
  ReleaseRecord();
  body_ = nullptr;
  if (world_ != nullptr) world_->UnlinkShape(this);
  world_ = nullptr;
}

void Shape::ReleaseRecord() {
  if (recordIndex_ >= 0) world_->ReleaseShapeRecord(recordIndex_);
  recordIndex_ = -1;
}

void Shape::InitRecord(ShapeKind kind, const Vector& params) {
  ShapeRecord* record = GetShapeRecord();
  if (record == nullptr) return;
  std::memset(static_cast<void*>(record), 0, sizeof(*record));
  record->kind = kind;
  record->params = params;
  record->bodyIndex = body_->GetStateIndex();
  record->shape = this;
  record->prevRecord = record->nextRecord = -1;
  record->localMatrix = Identity();
  record->flags = kShapeInitialFlags;
  record->group = 0;
  record->attribute = 0;
  record->scale = Vector{1, 1, 1, 1};
}

ShapeRecord* Shape::GetShapeRecord() const {
  return recordIndex_ < 0 ? nullptr : &world_->ShapeRecords()[recordIndex_];
}

Matrix Shape::DrawMatrix(const Matrix& bodyWorld) const {
  Matrix out{};
  const ShapeRecord* record = GetShapeRecord();
  for (int r = 0; r < 4; ++r) out.PutRow(r, bodyWorld.Apply(record->localMatrix.Row(r)));
  return out;
}

void Shape::SetLocalMatrix(const Matrix& matrix) {
  if (ShapeRecord* record = GetShapeRecord()) record->localMatrix.Assign(matrix);
}

std::uint32_t Shape::GetKind() const {
  const ShapeRecord* record = GetShapeRecord();
  return record == nullptr ? 0xFFFFFFFFu : record->kind;
}

void Shape::SetGroup(std::uint8_t group) {
  if (ShapeRecord* record = GetShapeRecord()) record->group = group;
}

std::uint8_t Shape::GetGroup() const {
  const ShapeRecord* record = GetShapeRecord();
  return record == nullptr ? 0 : record->group;
}

void Shape::SetAttribute(std::uint16_t attribute) {
  if (ShapeRecord* record = GetShapeRecord()) record->attribute = attribute;
}

void Shape::SetFlag(std::uint16_t mask, bool on) {
  ShapeRecord* record = GetShapeRecord();
  if (record == nullptr) return;
  record->flags = static_cast<std::uint16_t>(on ? record->flags | mask : record->flags & ~mask);
}

void Shape::SetRadius(float radius) {
  if (ShapeRecord* record = GetShapeRecord()) record->params = Vector{radius, 0, 0, 0};
}

void Shape::SetParam0(float value) {
  if (ShapeRecord* record = GetShapeRecord()) record->params.x = value;
}

void Shape::SetParam1(float value) {
  if (ShapeRecord* record = GetShapeRecord()) record->params.y = value;
}

float Shape::GetParam1() const {
  const ShapeRecord* record = GetShapeRecord();
  return record == nullptr ? 0.0f : record->params.y;
}

void Shape::SetParams(const Vector& params) {
  if (ShapeRecord* record = GetShapeRecord()) record->params = params;
}

void Shape::SetParams3(const Vector& params) {
  if (ShapeRecord* record = GetShapeRecord()) record->params = Vector{params.x, params.y, params.z, 0.0f};
}

Vector Shape::GetParams() const {
  const ShapeRecord* record = GetShapeRecord();
  return record == nullptr ? Vector{} : record->params;
}

Vector* Shape::GetParamsPointer() {
  ShapeRecord* record = GetShapeRecord();
  return record == nullptr ? nullptr : &record->params;
}

MeshHolder* Shape::GetMeshHolder() const {
  const ShapeRecord* record = GetShapeRecord();
  return record == nullptr ? nullptr : record->mesh;
}

Vector* Shape::GetScalePointer() {
  ShapeRecord* record = GetShapeRecord();
  return record == nullptr ? nullptr : &record->scale;
}

// Box.
BoxShape::BoxShape(RigidBody& body) : Shape(body) {
  InitRecord(kShapeBox, Vector{1, 1, 1, 0});
}

float BoxShape::GetBoundingRadius() const {
  const Vector p = GetParams();
  return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z + p.w * p.w);
}

void BoxShape::DebugDraw(const Matrix& bodyWorld) const {
  if (IDebugRenderable* renderer = GetDebugRenderer()) renderer->DrawBox(DrawMatrix(bodyWorld), GetParams());
}

// Sphere.
SphereShape::SphereShape(RigidBody& body) : Shape(body) {
  InitRecord(kShapeSphere, Vector{1, 0, 0, 0});
}

float SphereShape::GetBoundingRadius() const {
  return GetParams().x;
}

void SphereShape::DebugDraw(const Matrix& bodyWorld) const {
  if (IDebugRenderable* renderer = GetDebugRenderer())
    renderer->DrawSphere(DrawMatrix(bodyWorld), GetParams().x);
}

float SphereShape::GetInverseMass() const {
  const float density = GetDensity();
  if (density > kLargestDensity || density <= 0.0f) return 0.0f;
  const float r = GetParams().x;
  return 1.0f / (r * r * r * density * kFourThirdsPi);
}

Matrix SphereShape::GetInverseInertia() const {
  Matrix out{};
  const float r = GetParams().x;
  const float b = r == 0.0f ? 0.0f : kInertiaFactor * GetInverseMass() / (r * r);
  out.m[0][0] = out.m[1][1] = out.m[2][2] = b;
  return out;
}

// Plane.
PlaneShape::PlaneShape(RigidBody& body) : Shape(body) {
  InitRecord(kShapePlane, Vector{0, 1, 0, 0});
}

void PlaneShape::DebugDraw(const Matrix& bodyWorld) const {
  IDebugRenderable* renderer = GetDebugRenderer();
  if (renderer == nullptr) return;
  const Matrix m = DrawMatrix(bodyWorld);
  const Vector p = GetParams();
  Vector normal{};
  normal.Put(m.Apply(_mm_set_ps(0.0f, p.z, p.y, p.x)));
  normal.w = 0.0f;
  const float height = normal.x * m.m[3][0] + normal.y * m.m[3][1] + normal.z * m.m[3][2];
  renderer->DrawPlane(normal, height);
}

// Capsule and cylinder.
CapsuleShape::CapsuleShape(RigidBody& body) : Shape(body) {
  InitRecord(kShapeCapsule, Vector{1, 1, 0, 0});
}

float CapsuleShape::GetBoundingRadius() const {
  const Vector p = GetParams();
  return p.x + p.y;
}

void CapsuleShape::DebugDraw(const Matrix& bodyWorld) const {
  if (IDebugRenderable* renderer = GetDebugRenderer()) {
    const Vector p = GetParams();
    renderer->DrawCapsule(DrawMatrix(bodyWorld), p.x, p.y);
  }
}

CylinderShape::CylinderShape(RigidBody& body) : Shape(body) {
  InitRecord(kShapeCylinder, Vector{1, 1, 0, 0});
}

float CylinderShape::GetBoundingRadius() const {
  const Vector p = GetParams();
  return std::sqrt(p.x * p.x + p.y * p.y);
}

void CylinderShape::DebugDraw(const Matrix& bodyWorld) const {
  if (IDebugRenderable* renderer = GetDebugRenderer()) {
    const Vector p = GetParams();
    renderer->DrawCylinder(DrawMatrix(bodyWorld), p.x, p.y);
  }
}

// Ellipse and hemisphere.
EllipseShape::EllipseShape(RigidBody& body) : Shape(body) {
  InitRecord(kShapeEllipse, Vector{1, 1, 1, 0});
}

float EllipseShape::GetBoundingRadius() const {
  const Vector p = GetParams();
  return std::max({p.x, p.y, p.z});
}

void EllipseShape::DebugDraw(const Matrix& bodyWorld) const {
  IDebugRenderable* renderer = GetDebugRenderer();
  if (renderer == nullptr) return;
  Matrix m = DrawMatrix(bodyWorld);
  const Vector p = GetParams();
  ScaleRows(m, p.x, p.y, p.z);
  renderer->DrawSphere(m, 1.0f);
}

HemiSphereShape::HemiSphereShape(RigidBody& body) : Shape(body) {
  InitRecord(kShapeHemiSphere, Vector{1, 1, 1, 0});
}

float HemiSphereShape::GetBoundingRadius() const {
  const Vector p = GetParams();
  const float b = std::max(p.x, p.z);
  const float e = kDomeCentroid * p.y;
  const float f = std::sqrt(b * b + e * e);
  return p.y - e <= f ? f : p.y - e;
}

void HemiSphereShape::DebugDraw(const Matrix& bodyWorld) const {
  IDebugRenderable* renderer = GetDebugRenderer();
  if (renderer == nullptr) return;
  Matrix m = DrawMatrix(bodyWorld);
  const Vector p = GetParams();
  ScaleRows(m, p.x, p.y, p.z);
  renderer->DrawHemiSphere(m, Vector{0, -kDomeCentroid, 0, 1});
}

// Convex.
ConvexObject::~ConvexObject() {
  vertices.Release();
  indices.Release();
  planes.Release();
  adjacency.Release();
  adjacencyOffsets.Release();
}

void ConvexObject::Reset() {
  vertices.Clear();
  indices.Clear();
  planes.Clear();
  adjacency.Clear();
  adjacencyOffsets.Clear();
  transform.SetIdentity();
  index = -1;
  radius = 0.0f;
}

void ConvexObject::Clear() {
  Reset();
  vertices.Release();
  planes.Release();
  adjacency.Release();
}

ConvexShape::ConvexShape(RigidBody& body) : Shape(body) {
  InitRecord(kShapeConvex, Vector{});
}

float ConvexShape::GetBoundingRadius() const {
  const Vector& lo = convex_.boxMin;
  const Vector& hi = convex_.boxMax;
  const float x = std::max(std::fabs(lo.x), std::fabs(hi.x));
  const float y = std::max(std::fabs(lo.y), std::fabs(hi.y));
  const float z = std::max(std::fabs(lo.z), std::fabs(hi.z));
  return std::sqrt(x * x + y * y + z * z);
}

void ConvexShape::DebugDraw(const Matrix& bodyWorld) const {
  IDebugRenderable* renderer = GetDebugRenderer();
  if (renderer == nullptr) return;
  static_assert(sizeof(std::int32_t) == sizeof(std::uint32_t));
  renderer->DrawTriangleMesh(DrawMatrix(bodyWorld), convex_.vertices.Begin(),
                             static_cast<std::uint32_t>(convex_.vertices.Size()),
                             reinterpret_cast<const std::uint32_t*>(convex_.indices.Begin()),
                             static_cast<std::uint32_t>(convex_.indices.Size()));
}

// Triangle mesh.
TriangleMeshShape::TriangleMeshShape(RigidBody& body, const Vector& scale) : Shape(body) {
  InitRecord(kShapeTriangleMesh, Vector{});
  if (ShapeRecord* record = GetShapeRecord()) {
    record->scale = Vector{scale.x, scale.y, scale.z, 1.0f};
    record->scaled = (scale.x != 1.0f || scale.y != 1.0f || scale.z != 1.0f) ? 1 : 0;
    record->mesh = nullptr;
  }
}

TriangleMeshShape::~TriangleMeshShape() {
  DestroyOwnedHolder();
  debugVertices_.Release();
  debugIndices_.Release();
}

void TriangleMeshShape::DestroyOwnedHolder() {
  ShapeRecord* record = GetShapeRecord();
  if (record == nullptr) return;
  if (ownsHolder_ != 0) delete record->mesh;
  if (ownsHolder_ != 0) record->mesh = nullptr;
  ownsHolder_ = 0;
}

void TriangleMeshShape::SetMeshHolder(MeshHolder* holder, bool owns) {
  ShapeRecord* record = GetShapeRecord();
  if (record == nullptr) return;
  if (ownsHolder_ != 0 && record->mesh != holder) delete record->mesh;
  record->mesh = holder;
  Vector min{}, max{};
  if (holder != nullptr && holder->GetBounds(min, max)) {
    record->params = min;
    record->params2 = max;
    ownsHolder_ = owns ? 1 : 0;
  } else {
    ownsHolder_ = holder != nullptr && owns ? 1 : 0;
  }
}

float TriangleMeshShape::GetBoundingRadius() const {
  const MeshHolder* holder = GetMeshHolder();
  Vector lo{}, hi{};
  if (holder == nullptr || !holder->GetBounds(lo, hi)) return 0.0f;
  const float x = std::max(std::fabs(lo.x), std::fabs(hi.x));
  const float y = std::max(std::fabs(lo.y), std::fabs(hi.y));
  const float z = std::max(std::fabs(lo.z), std::fabs(hi.z));
  return std::sqrt(x * x + y * y + z * z);
}

void TriangleMeshShape::DebugDraw(const Matrix& bodyWorld) const {
  IDebugRenderable* renderer = GetDebugRenderer();
  const ShapeRecord* record = GetShapeRecord();
  if (renderer == nullptr || record == nullptr || record->mesh == nullptr) return;
  const std::uint8_t* data = record->mesh->Data();
  if (data == nullptr) return;
  const auto triangleCount = Read<std::uint32_t>(data + MeshData::kTriangleCount);
  if (triangleCount == 0) return;
  Matrix m = DrawMatrix(bodyWorld);
  const Vector& s = record->scale;
  ScaleRows(m, s.x, s.y, s.z);
  const bool flip = ((s.x < 0) + (s.y < 0) + (s.z < 0)) % 2 == 1;
  debugVertices_.Clear();
  debugIndices_.Clear();
  const std::size_t room = std::min(triangleCount, kDebugTriangleBatch) * 3u;
  if (!debugVertices_.Reserve(room) || !debugIndices_.Reserve(room)) return;
  const std::uint8_t* vertices = data + Read<std::uint32_t>(data + MeshData::kVertices);
  const std::uint8_t* triangles = data + Read<std::uint32_t>(data + MeshData::kTriangles);
  const std::uint8_t* items = data + Read<std::uint32_t>(data + MeshData::kItemTable);
  const std::uint8_t* base = data + Read<std::uint32_t>(data + MeshData::kCollectionBase);
  const auto itemCount = Read<std::uint32_t>(data + MeshData::kItemCount);
  const auto send = [&] {
    renderer->DrawTriangleMesh(m, debugVertices_.Begin(), static_cast<std::uint32_t>(debugVertices_.Size()),
                               debugIndices_.Begin(), static_cast<std::uint32_t>(debugIndices_.Size()));
    debugVertices_.Clear();
    debugIndices_.Clear();
  };
  for (std::uint32_t item = 0; item < itemCount; ++item) {
    const std::uint8_t* collection = base + Read<std::uint32_t>(items + MeshData::kItemSize * item);
    const auto trees = Read<std::uint32_t>(collection + MeshData::kTreeCount);
    const std::uint8_t* table = collection + Read<std::uint32_t>(collection + MeshData::kTreeTable);
    for (std::uint32_t t = 0; t < trees; ++t) {
      const std::uint8_t* tree = collection + Read<std::uint32_t>(table + 4 * t);
      const auto count = Read<std::uint32_t>(tree + MeshData::kIndexCount);
      const std::uint8_t* list = tree + Read<std::uint32_t>(tree + MeshData::kIndexList);
      for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint8_t* triangle =
            triangles + MeshData::kTriangleSize * Read<std::uint16_t>(list + 2 * k);
        std::uint16_t corner[3] = {Read<std::uint16_t>(triangle), Read<std::uint16_t>(triangle + 2),
                                   Read<std::uint16_t>(triangle + 4)};
        if (flip) std::swap(corner[0], corner[2]);
        for (std::uint16_t v : corner) {
          const std::uint8_t* p = vertices + MeshData::kVertexSize * v;
          debugIndices_.PushBack(static_cast<std::uint32_t>(debugVertices_.Size()));
          debugVertices_.PushBack(Vector{Read<float>(p), Read<float>(p + 4), Read<float>(p + 8), 1.0f});
        }
      }
    }
    if (debugIndices_.Size() > kDebugIndexFlush) send();
  }
  if (!debugIndices_.Empty()) send();
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
