#pragma once

#include <cstdint>

#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/RigidDynamics/MeshHolder.h"
#include "src/Dramo/RigidDynamics/Records.h"

// A shape is a thin handle: its geometry and switches live in a ShapeRecord
// of the world's shape pool, next to a ShapeWorldState with the same index.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

class RigidWorld;

class Shape : public Base::Memory::Allocatable {
 public:
  static constexpr float kDefaultDensity = 5000.0f;

  virtual ~Shape();
  Shape(const Shape&) = delete;
  Shape& operator=(const Shape&) = delete;

  virtual float GetBoundingRadius() const = 0;
  // Draws through the installed debug renderer (nothing when none).
  virtual void DebugDraw(const Matrix& bodyWorld) const = 0;

  // False when the world had no record for the shape.
  bool HasRecord() const { return recordIndex_ >= 0; }
  ShapeRecord* GetShapeRecord() const;
  std::int32_t GetRecordIndex() const { return recordIndex_; }
  RigidBody* GetBody() const { return body_; }
  RigidWorld* GetWorld() const { return world_; }
  void SetLocalMatrix(const Matrix& matrix);
  std::uint32_t GetKind() const;
  void SetGroup(std::uint8_t group);
  std::uint8_t GetGroup() const;
  void SetAttribute(std::uint16_t attribute);
  void SetIgnored(bool on) { SetFlag(kShapeIgnored, on); }
  void SetFlagBit1(bool on) { SetFlag(kShapeFlag1, on); }
  void SetFlagBit2(bool on) { SetFlag(kShapeFlag2, on); }
  void SetRadius(float radius);
  void SetParam0(float value);
  void SetParam1(float value);
  float GetParam1() const;
  void SetParams(const Vector& params);
  void SetParams3(const Vector& params);
  Vector GetParams() const;
  Vector* GetParamsPointer();
  MeshHolder* GetMeshHolder() const;
  Vector* GetScalePointer();
  float GetDensity() const { return density_; }
  void SetDensity(float density) { density_ = density; }

  // Links used by the body and the world.
  Shape* olderShape = nullptr;
  Shape* newerShape = nullptr;
  Shape* nextInWorld = nullptr;

 protected:
  // Takes a world state and a record slot of the body's world and links the
  // shape into the world's shape list.
  explicit Shape(RigidBody& body);
  // The kind constructor's record initialisation.
  void InitRecord(ShapeKind kind, const Vector& params);
  // localMatrix times the body's world matrix.
  Matrix DrawMatrix(const Matrix& bodyWorld) const;

 private:
  friend class RigidBody;
  void SetFlag(std::uint16_t mask, bool on);
  void ReleaseRecord();

  RigidWorld* world_ = nullptr;
  RigidBody* body_ = nullptr;
  std::int32_t recordIndex_ = -1;
  float density_ = kDefaultDensity;
};

class BoxShape final : public Shape {
 public:
  explicit BoxShape(RigidBody& body);
  float GetBoundingRadius() const override;
  void DebugDraw(const Matrix& bodyWorld) const override;
};

class SphereShape final : public Shape {
 public:
  explicit SphereShape(RigidBody& body);
  float GetBoundingRadius() const override;
  void DebugDraw(const Matrix& bodyWorld) const override;
  virtual float GetInverseMass() const;
  virtual Matrix GetInverseInertia() const;
};

class PlaneShape final : public Shape {
 public:
  explicit PlaneShape(RigidBody& body);
  float GetBoundingRadius() const override { return 0.0f; }
  void DebugDraw(const Matrix& bodyWorld) const override;
};

class CapsuleShape final : public Shape {
 public:
  explicit CapsuleShape(RigidBody& body);
  float GetBoundingRadius() const override;
  void DebugDraw(const Matrix& bodyWorld) const override;
};

class CylinderShape final : public Shape {
 public:
  explicit CylinderShape(RigidBody& body);
  float GetBoundingRadius() const override;
  void DebugDraw(const Matrix& bodyWorld) const override;
};

class EllipseShape final : public Shape {
 public:
  explicit EllipseShape(RigidBody& body);
  float GetBoundingRadius() const override;
  void DebugDraw(const Matrix& bodyWorld) const override;
};

class HemiSphereShape final : public Shape {
 public:
  explicit HemiSphereShape(RigidBody& body);
  float GetBoundingRadius() const override;
  void DebugDraw(const Matrix& bodyWorld) const override;
};

// The point set of a convex hull: filled by its users (layout adapters, the
// convex collision code), reset and cleared here.
class ConvexObject {
 public:
  ConvexObject() { Reset(); }
  virtual ~ConvexObject();
  ConvexObject(const ConvexObject&) = delete;
  ConvexObject& operator=(const ConvexObject&) = delete;

  void Reset();
  // Reset, and the vertex array and two further arrays freed.
  void Clear();
  virtual float Radius() const { return radius; }

  Matrix transform;
  Base::BaseArray<Vector> vertices;
  Base::BaseArray<std::int32_t> indices;
  Base::BaseArray<Vector> planes;  // face planes (n, c): n.x + c = 0, n outward
  // Vertex i's neighbours are adjacency[adjacencyOffsets[i]] to
  // adjacency[adjacencyOffsets[i + 1] - 2]: each range ends with one entry
  // the support climb does not visit. Empty: the support scans every vertex.
  Base::BaseArray<std::int32_t> adjacency;
  Base::BaseArray<std::int32_t> adjacencyOffsets;
  Vector boxMin{};
  Vector boxMax{};
  std::int32_t index = -1;
  float radius = 0.0f;
};

class ConvexShape final : public Shape {
 public:
  explicit ConvexShape(RigidBody& body);
  float GetBoundingRadius() const override;
  void DebugDraw(const Matrix& bodyWorld) const override;
  ConvexObject& GetConvexObject() { return convex_; }
  const ConvexObject& GetConvexObject() const { return convex_; }

 private:
  ConvexObject convex_;
};

class TriangleMeshShape final : public Shape {
 public:
  // Triangles sent to the renderer in one batch at most.
  static constexpr std::uint32_t kDebugTriangleBatch = 4096;
  static constexpr std::size_t kDebugIndexFlush = 12287;

  TriangleMeshShape(RigidBody& body, const Vector& scale);
  ~TriangleMeshShape() override;
  float GetBoundingRadius() const override;
  void DebugDraw(const Matrix& bodyWorld) const override;
  // Destroys an owned holder first; with a holder the record takes its box.
  void SetMeshHolder(MeshHolder* holder, bool owns);
  bool OwnsHolder() const { return ownsHolder_ != 0; }

 private:
  void DestroyOwnedHolder();

  std::int32_t ownsHolder_ = 0;
  mutable Base::BaseArray<Vector> debugVertices_;
  mutable Base::BaseArray<std::uint32_t> debugIndices_;
};

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
