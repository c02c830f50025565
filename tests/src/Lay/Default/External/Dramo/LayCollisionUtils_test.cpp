// Box queries over the scene's layout-owned bodies and their collection by kind.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "src/Lay/Default/External/Dramo/LayCollisionUtils.h"
#include "src/Lay/Default/External/Dramo/LayPhysicsManager.h"
#include "src/Lay/Default/External/Dramo/LayRigidBodyManipulator.h"
#include "tests/src/Lay/Default/External/Dramo/PhysicsSceneDouble.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"

namespace Dr = YORB::Ulka::Engine::Lay::Default::External::Dramo;

namespace Math = YORB::Ulka::Engine::Math;

namespace {

using namespace YORB::Ulka::Engine::Lay::Default::External::Dramo::PhysicsTesting;
namespace U = Dr::CollisionUtils;
namespace CMq = YORB::Ulka::Engine::Dramo::CollisionMesh;

SceneDouble* utilsScene = nullptr;
Dr::ILayPhysicsScene* UtilsScene() {
  return utilsScene;
}

class CollisionUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(system_.IsCreated());
    utilsScene = &scene_;
    physics_ = std::make_unique<Dr::LayPhysicsManager>(&UtilsScene);
    LayoutFiles::LayoutWriter writer;
    writer.AddSettings({});
    const std::pair<std::int32_t, const char*> placed[] = {
        {8, "trigger"}, {9, "crate"}, {13, "screen"}, {16, "null"}};
    for (const auto& [kind, name] : placed) {
      LayoutFiles::Instance instance;
      instance.name = name;
      instance.base = writer.AddBaseObject(kind, name);
      instance.wholeLife = true;
      writer.AddInstance(instance);
    }
    layout_ = std::make_unique<LayoutTesting::WrittenLayout>(writer.Write());
    ASSERT_NE(layout_->Manager(), nullptr);
  }
  void TearDown() override {
    for (Dr::LayRigidBodyManipulator* body : bodies_) body->Release();
    layout_.reset();
    physics_.reset();
    utilsScene = nullptr;
  }
  Dr::LayRigidBodyManipulator* Body(Math::Vector at, std::uint32_t group, const char* owner) {
    Dr::LayRigidBodyManipulator* body = physics_->CreateRigidBody();
    Dr::LayShapeDesc box;
    box.values[0] = box.values[1] = box.values[2] = 1.0f;
    EXPECT_TRUE(body->AddShape(box));
    body->SetPosition(at);
    body->SetCollisionGroup(group);
    if (owner != nullptr) body->SetUserObject(layout_->Manager()->FindInstanceObjectByName(owner));
    bodies_.push_back(body);
    return body;
  }

  LayoutTesting::LayoutSystemScope system_;
  SceneDouble scene_;
  std::unique_ptr<Dr::LayPhysicsManager> physics_;
  std::unique_ptr<LayoutTesting::WrittenLayout> layout_;
  std::vector<Dr::LayRigidBodyManipulator*> bodies_;
};

TEST_F(CollisionUtilsTest, BoxQueriesFindTouchingBodiesOfTheMaskedGroupsOnly) {
  Body({0, 0, 0, 1}, 0, "crate");
  Body({5, 0, 0, 1}, 14, "screen");
  Body({10, 0, 0, 1}, 0, nullptr);  // not a layout body
  struct Case {
    const char* name;
    CMq::MeshBox box;
    std::uint32_t mask;
    std::uint32_t found;
  };
  const Case cases[] = {
      {"everything", {{-20, -20, -20}, {20, 20, 20}}, ~0u, 2},
      {"touching the crate's face", {{1, -1, -1}, {2, 1, 1}}, ~0u, 1},
      {"just short of it", {{1.01f, -1, -1}, {2, 1, 1}}, ~0u, 0},
      {"screen-environment group only", {{-20, -20, -20}, {20, 20, 20}}, 0x4000, 1},
      {"mask 0", {{-20, -20, -20}, {20, 20, 20}}, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<Dr::ILayRigidBody*> out;
    EXPECT_EQ(U::GetLayoutInstanceRigidBody(scene_, c.box, c.mask, out, 8), c.found) << c.name;
    EXPECT_EQ(out.size(), c.found) << c.name;
  }
  // A full array refuses further entries; the count still has them.
  std::vector<Dr::ILayRigidBody*> small;
  EXPECT_EQ(U::GetLayoutInstanceRigidBody(scene_, {{-20, -20, -20}, {20, 20, 20}}, ~0u, small, 1), 2u);
  EXPECT_EQ(small.size(), 1u);
}

TEST_F(CollisionUtilsTest, TheCollectorSortsInstancesIntoTheirKindsLists) {
  Body({3, 0, 0, 1}, 0, "crate");
  Body({1, 0, 0, 1}, 0, "trigger");
  Body({2, 0, 0, 1}, 14, "screen");
  Body({0, 0, 0, 1}, 0, "null");
  U::LayDramoInstObjCollectVisitorDistAscend collect(4, ~0u);
  collect.SetQueryPoint({0, 0, 0, 1});
  U::VisitRigidBodiesInBox(scene_, {{-20, -20, -20}, {20, 20, 20}}, collect);
  using V = U::LayDramoInstObjCollectVisitorDistAscend;
  const auto only = [&](V::ListIndex index) {
    const auto* head = collect.GetList(index).GetHead();
    return head != nullptr && head->next == nullptr ? head->value : nullptr;
  };
  EXPECT_EQ(only(V::kCollisionBox), layout_->Manager()->FindInstanceObjectByName("crate"));
  EXPECT_EQ(only(V::kTriggerBox), layout_->Manager()->FindInstanceObjectByName("trigger"));
  EXPECT_EQ(only(V::kScreenEnv), layout_->Manager()->FindInstanceObjectByName("screen"));
  EXPECT_EQ(collect.GetList(V::kAttribute).GetHead(), nullptr);
}

}  // namespace

namespace {

using namespace YORB::Ulka::Engine::Lay::Default::External::Dramo::PhysicsTesting;
namespace U = Dr::CollisionUtils;

// Row-vector point transform in double precision.
std::array<double, 3> Place(const Math::Matrix& m, double x, double y, double z) {
  std::array<double, 3> out{};
  for (int a = 0; a < 3; ++a) out[a] = x * m.m[0][a] + y * m.m[1][a] + z * m.m[2][a] + m.m[3][a];
  return out;
}

// The reference: the bounds of the shape's box corners (half extents h)
// under the shape placement then the body matrix.
void CornerBounds(const Math::Matrix& world, const double (&h)[3], double (&lo)[3], double (&hi)[3]) {
  for (int a = 0; a < 3; ++a) {
    lo[a] = INFINITY;
    hi[a] = -INFINITY;
  }
  for (int corner = 0; corner < 8; ++corner) {
    const auto p = Place(world, (corner & 1 ? 1 : -1) * h[0], (corner & 2 ? 1 : -1) * h[1],
                         (corner & 4 ? 1 : -1) * h[2]);
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], p[a]);
      hi[a] = std::max(hi[a], p[a]);
    }
  }
}

TEST(CollisionBounds, ShapesAreBoundedUnderTheirPlacementAndTheBodysMatrix) {
  BodyDouble body(1);
  body.position = {10, -2, 3, 1};
  // Rotated 30 degrees about z.
  const double angle = 30.0 * 3.14159265358979323846 / 180.0;
  body.orientation.m[0][0] = static_cast<float>(std::cos(angle));
  body.orientation.m[0][1] = static_cast<float>(std::sin(angle));
  body.orientation.m[1][0] = static_cast<float>(-std::sin(angle));
  body.orientation.m[1][1] = static_cast<float>(std::cos(angle));
  struct Case {
    const char* name;
    Dr::ShapeKind kind;
    float values[3];
    float offset[3];  // the shape's placement on the body
    double half[3];   // the reference box of the shape (capsule and sphere below)
  };
  const Case cases[] = {
      {"box", Dr::ShapeKind::kBox, {1, 2, 3}, {0, 0, 0}, {1, 2, 3}},
      {"offset box", Dr::ShapeKind::kBox, {0.5f, 0.5f, 0.5f}, {4, 0, 0}, {0.5, 0.5, 0.5}},
      {"cylinder radius 1 height 4", Dr::ShapeKind::kCylinder, {1, 4, 0}, {0, 1, 0}, {1, 2, 1}},
      {"ellipse", Dr::ShapeKind::kEllipse, {3, 1, 2}, {0, 0, -1}, {3, 1, 2}},
  };
  for (const Case& c : cases) {
    body.shapes.clear();
    ShapeDouble shape;
    shape.desc.kind = static_cast<std::int32_t>(c.kind);
    for (int a = 0; a < 3; ++a) shape.desc.values[a] = c.values[a];
    for (int a = 0; a < 3; ++a) shape.local.m[3][a] = c.offset[a];
    body.shapes.push_back(shape);
    U::BodyBounds bounds;
    U::GetRigidBodyBounds(bounds, body);
    Math::Matrix world;
    body.GetMatrix().Multiply(world, shape.local);
    double lo[3], hi[3];
    CornerBounds(world, c.half, lo, hi);
    const float got[2][3] = {{bounds.minimum.x, bounds.minimum.y, bounds.minimum.z},
                             {bounds.maximum.x, bounds.maximum.y, bounds.maximum.z}};
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(got[0][a], lo[a], 1e-4) << c.name << " axis " << a;
      EXPECT_NEAR(got[1][a], hi[a], 1e-4) << c.name << " axis " << a;
    }
  }
}

TEST(CollisionBounds, RoundShapesUnionsAndShapesWithoutBounds) {
  BodyDouble body(1);
  body.position = {1, 2, 3, 1};
  ShapeDouble sphere;
  sphere.desc.kind = static_cast<std::int32_t>(Dr::ShapeKind::kSphere);
  sphere.desc.values[0] = 0.5f;
  ShapeDouble capsule;  // radius 0.25, height 4 along y, moved 3 along x
  capsule.desc.kind = static_cast<std::int32_t>(Dr::ShapeKind::kCapsule);
  capsule.desc.values[0] = 0.25f;
  capsule.desc.values[1] = 4.0f;
  capsule.local.m[3][0] = 3.0f;
  body.shapes = {sphere, capsule};
  U::BodyBounds bounds;
  U::GetRigidBodyBounds(bounds, body);
  EXPECT_FLOAT_EQ(bounds.minimum.x, 0.5f);
  EXPECT_FLOAT_EQ(bounds.maximum.x, 4.25f) << "capsule end points + radius";
  EXPECT_FLOAT_EQ(bounds.minimum.y, -0.25f);
  EXPECT_FLOAT_EQ(bounds.maximum.y, 4.25f);
  EXPECT_FLOAT_EQ(bounds.maximum.z, 3.5f);

  // A mesh or a plane has no bounds: alone they leave the empty box.
  ShapeDouble mesh;
  mesh.desc.kind = static_cast<std::int32_t>(Dr::ShapeKind::kMesh);
  body.shapes = {mesh};
  U::GetRigidBodyBounds(bounds, body);
  const U::BodyBounds empty = U::EmptyBounds();
  EXPECT_EQ(bounds.minimum.x, empty.minimum.x);
  EXPECT_EQ(bounds.maximum.w, -1.0f);
  EXPECT_EQ(U::GetShapeBounds(body, 0, body.GetMatrix(), bounds), Dr::ShapeKind::kMesh);
}

TEST(CollisionBounds, AMeshBodyNeedsTrianglesAndAShape) {
  SceneDouble scene;
  YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView none;
  EXPECT_EQ(U::CreateMeshRigidBody(scene, nullptr), nullptr);
  EXPECT_EQ(U::CreateMeshRigidBody(scene, &none), nullptr) << "no data";
  const std::uint8_t data[4] = {};
  YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView mesh;
  mesh.data = data;
  mesh.triangleCount = 2;
  auto* body = static_cast<BodyDouble*>(U::CreateMeshRigidBody(scene, &mesh));
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->shapes.size(), 1u);
  EXPECT_EQ(body->shapes[0].desc.kind, static_cast<std::int32_t>(Dr::ShapeKind::kMesh));
  EXPECT_EQ(body->shapes[0].desc.mesh, &mesh);
  EXPECT_FLOAT_EQ(body->shapes[0].desc.values[0], 1.0f) << "scale 1";
  // A body that refuses its shape is destroyed again.
  SceneDouble failing;
  failing.failShapesOnNewBodies = true;
  EXPECT_EQ(U::CreateMeshRigidBody(failing, &mesh), nullptr);
  EXPECT_EQ(failing.destroyed, 1);
  EXPECT_TRUE(failing.bodies.empty());
}

}  // namespace
