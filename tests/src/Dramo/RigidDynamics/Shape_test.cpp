#include "src/Dramo/RigidDynamics/Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/RigidDynamics/RigidBody.h"
#include "src/Dramo/RigidDynamics/RigidWorld.h"
#include "src/Dramo/RigidDynamics/WorldBounds.h"
#include "tools/DrfData/DrfWriter.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

// Records what the shapes ask of the debug renderer.
class RecordingRenderer : public Base::Misc::IDebugRenderable {
 public:
  void SetColour(float, float, float, float) override {}
  void SetDepthTest(bool) override {}
  void SetLit(bool) override {}
  void DrawOrientedBox(const Matrix&, const Vector&) override {}
  void DrawPlane(const Vector& normal, float height) override {
    calls.push_back("plane");
    planeNormal = normal;
    planeHeight = height;
  }
  void DrawLine(const Matrix&, const Vector&, const Vector&) override {}
  void DrawSphere(const Matrix& m, float radius) override {
    calls.push_back("sphere");
    last = m;
    lastRadius = radius;
  }
  void DrawCapsule(const Vector&, const Vector&, float) override {}
  void DrawCapsule(const Matrix&, float radius, float height) override {
    calls.push_back("capsule");
    lastRadius = radius;
    lastHeight = height;
  }
  void DrawCylinder(const Matrix&, float, float) override { calls.push_back("cylinder"); }
  void DrawBox(const Matrix& m, const Vector&) override {
    calls.push_back("box");
    last = m;
  }
  void DrawHemiSphere(const Matrix&, const Vector& offset) override {
    calls.push_back("hemisphere");
    lastOffset = offset;
  }
  void DrawTriangleMesh(const Matrix& m, const Vector* vertices, std::uint32_t vertexCount,
                        const std::uint32_t* indices, std::uint32_t indexCount) override {
    calls.push_back("triangles");
    last = m;
    meshVertices.assign(vertices, vertices + vertexCount);
    meshIndices.assign(indices, indices + indexCount);
  }
  void DrawArrow(const Vector&, const Vector&) override {}
  void DrawText(const Vector&, const char*) override {}
  void DrawText(float, float, const char*) override {}
  void DrawScreenLine(float, float, float, float) override {}
  void DrawScreenRectangle(float, float, float, float, bool) override {}

  std::vector<std::string> calls;
  Matrix last{};
  float lastRadius = 0, lastHeight = 0, planeHeight = 0;
  Vector planeNormal{}, lastOffset{};
  std::vector<Vector> meshVertices;
  std::vector<std::uint32_t> meshIndices;
};

// Mesh collision data as the physics data writer lays it out.
std::vector<std::uint8_t> MeshBytes(std::size_t& offset) {
  DrfFiles::DrfDesc desc;
  DrfFiles::EntryDesc entry;
  entry.type = 1;
  DrfFiles::ShapeDesc shape;
  shape.type = 10;
  shape.mesh = std::make_shared<DrfFiles::MeshDesc>();
  shape.mesh->vertices = {{0, 0, 0}, {2, 0, 0}, {0, 0, 3}, {2, -1, 3}};
  shape.mesh->triangles = {{0, 1, 2, 1}, {2, 1, 3, 2}};
  entry.shapes = {shape};
  desc.entries = {entry};
  std::vector<std::uint8_t> image = DrfFiles::WriteDrf(desc);
  const auto at = [&](std::size_t field) {
    std::int32_t v;
    std::memcpy(&v, image.data() + field, 4);
    return field + static_cast<std::size_t>(v);
  };
  const std::size_t entryAt = at(at(60));
  const std::size_t shapeAt = at(at(entryAt + 24));
  offset = at(shapeAt + 40);
  return image;
}

class ShapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    body = new RigidBody(world);
    SetDebugRenderer(&renderer);
  }
  void TearDown() override {
    SetDebugRenderer(nullptr);
    delete body;
  }
  RigidWorld world;
  RigidBody* body = nullptr;
  RecordingRenderer renderer;
};

TEST_F(ShapeTest, DefaultsAndBoundingRadii) {
  struct Case {
    const char* name;
    Shape* shape;
    float radius;
  };
  Shape* capsule = body->AddCapsuleShape(1, 1);
  Shape* hemisphere = body->AddHemiSphereShape(Vector{1, 1, 1, 0});
  Shape* box = body->AddBoxShape(Vector{1, 2, 2, 0});
  Shape* cylinder = body->AddCylinderShape(3, 4);
  Shape* ellipse = body->AddEllipseShape(Vector{1, 5, 2, 0});
  Shape* plane = body->AddPlaneShape(Vector{0, 1, 0, 0});
  Shape* mesh = body->AddTriangleMeshShape(nullptr, Vector{1, 1, 1, 1}, nullptr);
  const Case cases[] = {
      {"capsule", capsule, 2.0f},
      {"hemisphere", hemisphere, std::sqrt(1.0f + 0.140625f)},
      {"box", box, 3.0f},
      {"cylinder", cylinder, 5.0f},
      {"ellipse", ellipse, 5.0f},
      {"plane", plane, 0.0f},
      {"mesh without data", mesh, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.shape->GetBoundingRadius(), c.radius, 1e-5f) << c.name;
  const ShapeRecord* record = capsule->GetShapeRecord();
  EXPECT_EQ(record->kind, kShapeCapsule);
  EXPECT_EQ(record->flags, kShapeInitialFlags);
  EXPECT_EQ(record->bodyIndex, body->GetStateIndex());
  EXPECT_EQ(record->shape, capsule);
  EXPECT_EQ(record->localMatrix.m[3][3], 1.0f);
  EXPECT_FLOAT_EQ(capsule->GetDensity(), 5000.0f);
}

TEST_F(ShapeTest, SphereMass) {
  auto* sphere = static_cast<SphereShape*>(body->AddSphereShape(1.0f));
  EXPECT_NEAR(sphere->GetInverseMass(), 1.0f / 20943.95f, 1e-9f);
  EXPECT_NEAR(sphere->GetInverseInertia().m[1][1], 2.5f / 20943.95f, 1e-9f);
  EXPECT_EQ(sphere->GetInverseInertia().m[3][3], 0.0f);
  for (float density : {0.0f, -1.0f, 2e10f}) {
    sphere->SetDensity(density);
    EXPECT_EQ(sphere->GetInverseMass(), 0.0f) << density;
  }
}

TEST_F(ShapeTest, TriangleMeshesKeepScaleHolderAndBox) {
  std::size_t offset = 0;
  const std::vector<std::uint8_t> image = MeshBytes(offset);
  Shape* plain = body->AddTriangleMeshShape(image.data() + offset, Vector{1, 1, 1, 1}, nullptr);
  EXPECT_EQ(plain->GetShapeRecord()->scaled, 0);
  ASSERT_NE(plain->GetMeshHolder(), nullptr);
  EXPECT_EQ(plain->GetMeshHolder()->Data(), image.data() + offset);
  EXPECT_FLOAT_EQ(plain->GetShapeRecord()->params.y, -1.0f);
  EXPECT_FLOAT_EQ(plain->GetShapeRecord()->params2.z, 3.0f);
  EXPECT_NEAR(plain->GetBoundingRadius(), std::sqrt(4.0f + 1.0f + 9.0f), 1e-5f);
  Shape* flipped = body->AddTriangleMeshShape(image.data() + offset, Vector{1, -1, 1, 1}, nullptr);
  EXPECT_EQ(flipped->GetShapeRecord()->scaled, 1);

  plain->DebugDraw(body->GetMatrix());
  ASSERT_EQ(renderer.meshIndices.size(), 6u);
  const std::vector<Vector> straight = renderer.meshVertices;
  flipped->DebugDraw(body->GetMatrix());
  ASSERT_EQ(renderer.meshVertices.size(), 6u);
  // The winding is reversed: the first and third corners trade places.
  EXPECT_EQ(renderer.meshVertices[0].x, straight[2].x);
  EXPECT_EQ(renderer.meshVertices[0].z, straight[2].z);
  EXPECT_EQ(renderer.meshVertices[2].z, straight[0].z);
  EXPECT_FLOAT_EQ(renderer.last.m[1][1], -1.0f) << "the matrix is pre-scaled";
}

TEST_F(ShapeTest, DebugDrawingFollowsTheKind) {
  body->SetPosition(Vector{0, 5, 0, 1});
  Shape* plane = body->AddPlaneShape(Vector{0, 1, 0, 0});
  Shape* hemisphere = body->AddHemiSphereShape(Vector{2, 2, 2, 0});
  Shape* ellipse = body->AddEllipseShape(Vector{1, 2, 3, 0});
  const Matrix world = body->GetMatrix();
  plane->DebugDraw(world);
  EXPECT_FLOAT_EQ(renderer.planeNormal.y, 1.0f);
  EXPECT_FLOAT_EQ(renderer.planeHeight, 5.0f);
  hemisphere->DebugDraw(world);
  EXPECT_FLOAT_EQ(renderer.lastOffset.y, -0.375f);
  ellipse->DebugDraw(world);
  EXPECT_FLOAT_EQ(renderer.lastRadius, 1.0f);
  EXPECT_FLOAT_EQ(renderer.last.m[2][2], 3.0f);
  EXPECT_EQ(renderer.calls, (std::vector<std::string>{"plane", "hemisphere", "sphere"}));
  SetDebugRenderer(nullptr);
  plane->DebugDraw(world);
  EXPECT_EQ(renderer.calls.size(), 3u);
}

TEST_F(ShapeTest, WorldBoundsByKind) {
  struct Case {
    const char* name;
    Shape* shape;
    Vector min, max;
  };
  body->SetPosition(Vector{0, 0, 0, 1});
  auto* other = new RigidBody(world);
  other->SetPosition(Vector{1, 2, 3, 1});
  const Case cases[] = {
      {"sphere of radius 2 at (1, 2, 3)", other->AddSphereShape(2), Vector{-1, 0, 1, 0}, Vector{3, 4, 5, 0}},
      {"capsule (0.5, 4)", body->AddCapsuleShape(0.5f, 4), Vector{-0.5f, -2.5f, -0.5f, 0},
       Vector{0.5f, 2.5f, 0.5f, 0}},
      {"hemisphere (1, 1, 1)", body->AddHemiSphereShape(Vector{1, 1, 1, 0}), Vector{-1, -0.625f, -1, 0},
       Vector{1, 0.375f, 1, 0}},
      {"box (1, 2, 3)", body->AddBoxShape(Vector{1, 2, 3, 0}), Vector{-1, -2, -3, 0}, Vector{1, 2, 3, 0}},
  };
  world.UpdateDerivedData();
  for (const Case& c : cases) {
    const ShapeWorldState& s = world.WorldStates()[c.shape->GetRecordIndex()];
    EXPECT_NEAR(s.boundsMin.x, c.min.x, 1e-5f) << c.name;
    EXPECT_NEAR(s.boundsMin.y, c.min.y, 1e-5f) << c.name;
    EXPECT_NEAR(s.boundsMin.z, c.min.z, 1e-5f) << c.name;
    EXPECT_NEAR(s.boundsMax.x, c.max.x, 1e-5f) << c.name;
    EXPECT_NEAR(s.boundsMax.y, c.max.y, 1e-5f) << c.name;
    EXPECT_NEAR(s.boundsMax.z, c.max.z, 1e-5f) << c.name;
  }
  // A rotated box: the box of its eight corners.
  body->SetRotation(Vector{0, 0, 0.7853982f, 0});
  world.UpdateDerivedData();
  const ShapeWorldState& rotated = world.WorldStates()[cases[3].shape->GetRecordIndex()];
  EXPECT_NEAR(rotated.boundsMax.x, 3.0f / std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(rotated.boundsMax.z, 3.0f, 1e-5f);
  // A sleeping body keeps its shapes' matrices and boxes.
  const ShapeWorldState before = rotated;
  body->SetRotation(Vector{0, 0, 0, 0});
  body->GetState()->restCounter = 10;
  world.UpdateDerivedData();
  EXPECT_EQ(rotated.sleeping, 1);
  EXPECT_EQ(std::memcmp(&rotated.boundsMax, &before.boundsMax, sizeof(Vector)), 0);
  EXPECT_EQ(std::memcmp(&rotated.worldMatrix, &before.worldMatrix, sizeof(Matrix)), 0);
  EXPECT_EQ(world.Tree().LeafCount(), 4);
  delete other;
}

TEST(ShapeBounds, PlanesAreUnboundedAndUnknownKindsEmpty) {
  ShapeRecord record{};
  record.kind = kShapePlane;
  record.params = Vector{0, 1, 0, 0};
  Matrix w{};
  w.SetIdentity();
  Vector min{}, max{};
  ShapeWorldBounds(record, w, min, max);
  EXPECT_LE(min.x, -1e15f);
  EXPECT_GE(max.z, 1e15f);
  EXPECT_NEAR(min.y, 0.0f, 1e-3f);
  record.kind = 99;
  ShapeWorldBounds(record, w, min, max);
  EXPECT_GT(min.x, max.x);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
