#include "src/Dramo/RigidDynamics/RigidBody.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <random>
#include <vector>

#include "src/Dramo/RigidDynamics/RigidWorld.h"
#include "src/Dramo/RigidDynamics/Shape.h"
#include "src/Dramo/RigidDynamics/WorldBounds.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

// Rx(x) * Ry(y) * Rz(z) in the row-vector convention is the column-vector
// rotation Rz * Ry * Rx; Eigen gives it in double precision.
Eigen::Quaterniond EigenRotation(double x, double y, double z) {
  return Eigen::AngleAxisd(z, Eigen::Vector3d::UnitZ()) * Eigen::AngleAxisd(y, Eigen::Vector3d::UnitY()) *
         Eigen::AngleAxisd(x, Eigen::Vector3d::UnitX());
}

class RigidBodyTest : public ::testing::Test {
 protected:
  RigidWorld world;
};

TEST_F(RigidBodyTest, ANewBodyStartsAtRest) {
  auto* body = new RigidBody(world);
  ASSERT_NE(body, nullptr);
  const BodyState* state = body->GetState();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->position.w, 1.0f);
  EXPECT_EQ(state->position.x, 0.0f);
  EXPECT_EQ(state->orientation.w, 1.0f);
  EXPECT_EQ(state->flags, 0x3400);
  EXPECT_FLOAT_EQ(state->margin, 0.05f);
  EXPECT_EQ(state->owner, body);
  EXPECT_EQ(state->firstShapeRecord, -1);
  EXPECT_EQ(body->GetFirstShape(), nullptr);
  EXPECT_EQ(world.BodyCount(), 1);
  EXPECT_EQ(body->GetOwnerFlags(), 1);
  EXPECT_FALSE(body->Callback().IsSet());
  delete body;
  EXPECT_EQ(world.BodyCount(), 0);
  EXPECT_EQ(world.Bodies().Count(), 0);
}

TEST_F(RigidBodyTest, GroupsFlagsAndTheCollisionSwitch) {
  auto* body = new RigidBody(world);
  Shape* a = body->AddSphereShape(1.0f);
  Shape* b = body->AddBoxShape(Vector{1, 2, 3, 5});
  body->SetCollisionGroup(35);
  EXPECT_EQ(a->GetGroup(), 3);
  EXPECT_EQ(b->GetGroup(), 3);
  EXPECT_EQ(b->GetParams().w, 0.0f) << "a box's w lane is forced to 0";
  body->GetState()->restCounter = 7;
  body->SetCollisionEnabled(true);
  EXPECT_EQ(body->GetState()->restCounter, 7) << "already on: nothing changes";
  body->SetCollisionEnabled(false);
  EXPECT_EQ(a->GetShapeRecord()->flags & kShapeCollidable, 0);
  Shape* c = body->AddCapsuleShape(0.5f, 2.0f);
  EXPECT_EQ(c->GetShapeRecord()->flags & kShapeCollidable, 0) << "added while collision is off";
  body->SetCollisionEnabled(true);
  EXPECT_EQ(body->GetState()->restCounter, 0);
  for (Shape* s : {a, b, c}) EXPECT_NE(s->GetShapeRecord()->flags & kShapeCollidable, 0);
  body->SetIgnored(true);
  EXPECT_EQ(body->IsIgnored() & 1, 1u);
  for (Shape* s : {a, b, c}) EXPECT_NE(s->GetShapeRecord()->flags & kShapeIgnored, 0);
  body->SetMutualCallback(true);
  EXPECT_TRUE(body->IsMutualCallback());
  delete body;
}

TEST_F(RigidBodyTest, ShapesChainNewestFirstAndDieNewestFirst) {
  std::vector<std::int32_t> released;
  world.SetBodyReleaseHook(
      [](void* context, std::int32_t index) {
        static_cast<std::vector<std::int32_t>*>(context)->push_back(index);
      },
      &released);
  auto* body = new RigidBody(world);
  Shape* s0 = body->AddSphereShape(1);
  Shape* s1 = body->AddBoxShape(Vector{1, 1, 1, 0});
  Shape* s2 = body->AddCylinderShape(1, 2);
  EXPECT_EQ(body->GetFirstShape(), s2);
  EXPECT_EQ(s2->olderShape, s1);
  EXPECT_EQ(s1->olderShape, s0);
  EXPECT_EQ(s0->newerShape, s1);
  const BodyState* state = body->GetState();
  EXPECT_EQ(state->firstShapeRecord, s2->GetRecordIndex());
  EXPECT_EQ(s2->GetShapeRecord()->nextRecord, s1->GetRecordIndex());
  EXPECT_EQ(s1->GetShapeRecord()->prevRecord, s2->GetRecordIndex());
  EXPECT_EQ(world.ShapeCount(), 3);
  // Detaching the middle shape keeps both chains linked.
  body->DetachShape(s1);
  EXPECT_EQ(s2->olderShape, s0);
  EXPECT_EQ(s0->newerShape, s2);
  EXPECT_EQ(s2->GetShapeRecord()->nextRecord, s0->GetRecordIndex());
  EXPECT_EQ(world.ShapeCount(), 2);
  const std::int32_t index = body->GetStateIndex();
  delete body;
  EXPECT_EQ(world.ShapeCount(), 0);
  EXPECT_EQ(world.ShapeRecords().Count(), 0);
  EXPECT_EQ(world.WorldStates().Count(), 0);
  EXPECT_EQ(released, std::vector<std::int32_t>{index});
}

TEST_F(RigidBodyTest, RotationsAgreeWithEigen) {
  RigidBody body(world);
  body.SetRotation(Vector{0, 0, 0, 0});
  Vector r = body.GetRotation();
  EXPECT_EQ(r.x, 0.0f);
  EXPECT_EQ(r.y, 0.0f);
  EXPECT_EQ(r.z, 0.0f);
  body.SetRotation(Vector{0, 0, 0.5f, 0});
  r = body.GetRotation();
  EXPECT_NEAR(r.z, 0.5f, 1e-6f);
  EXPECT_NEAR(r.x, 0.0f, 1e-6f);

  std::mt19937 random(110);
  std::uniform_real_distribution<double> angle(-1.5, 1.5);
  for (int i = 0; i < 500; ++i) {
    const double x = angle(random), y = angle(random), z = angle(random);
    body.SetRotation(Vector{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 0});
    const Eigen::Quaterniond q = EigenRotation(x, y, z);
    const Vector o = body.GetOrientation();
    // Same rotation: q or -q.
    const double dot = std::fabs(q.x() * o.x + q.y() * o.y + q.z() * o.z + q.w() * o.w);
    ASSERT_NEAR(dot, 1.0, 1e-5) << "case " << i;
    const Eigen::Matrix3d m = q.toRotationMatrix();
    const Matrix mine = body.GetMatrix();
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) ASSERT_NEAR(mine.m[row][col], m(col, row), 1e-5) << "case " << i;
    }
    const Vector back = body.GetRotation();
    ASSERT_NEAR(back.x, x, 1e-4) << "case " << i;
    ASSERT_NEAR(back.y, y, 1e-4) << "case " << i;
    ASSERT_NEAR(back.z, z, 1e-4) << "case " << i;
  }
  // A matrix whose trace is negative takes each pivot in turn.
  for (double a : {3.0, -2.9}) {
    for (int pivot = 0; pivot < 3; ++pivot) {
      const Eigen::Quaterniond q(Eigen::AngleAxisd(a, Eigen::Vector3d::Unit(pivot)));
      const Eigen::Matrix3d m = q.toRotationMatrix();
      Matrix rows{};
      rows.SetIdentity();
      for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) rows.m[row][col] = static_cast<float>(m(col, row));
      }
      body.SetRotationMatrix(rows);
      const Vector o = body.GetOrientation();
      EXPECT_NEAR(std::fabs(q.x() * o.x + q.y() * o.y + q.z() * o.z + q.w() * o.w), 1.0, 1e-5);
    }
  }
}

TEST_F(RigidBodyTest, PlacementResetsTheRestCounter) {
  RigidBody body(world);
  body.GetState()->restCounter = 12;
  body.SetPosition(Vector{1, 2, 3, 9});
  EXPECT_EQ(body.GetPosition().w, 1.0f);
  EXPECT_EQ(body.GetState()->restCounter, 0);
  body.GetState()->restCounter = 12;
  body.Translate(Vector{1, 1, 1, 0});
  EXPECT_EQ(body.GetPosition().x, 2.0f);
  EXPECT_EQ(body.GetState()->restCounter, 0);
}

TEST_F(RigidBodyTest, TheCallbackCallsAMemberOrAFunction) {
  struct Listener {
    int calls = 0;
    void OnEvent(const CollisionEvent*) { ++calls; }
  };
  static int freeCalls = 0;
  Listener listener;
  RigidBody body(world);
  body.Callback() = BodyCallback::FromMember<Listener, &Listener::OnEvent>(&listener);
  body.Callback()(nullptr);
  EXPECT_EQ(listener.calls, 1);
  body.Callback() = BodyCallback::FromFunction([](const CollisionEvent*) { ++freeCalls; });
  body.Callback()(nullptr);
  EXPECT_EQ(freeCalls, 1);
}

TEST_F(RigidBodyTest, TheWorldDestroysWhatIsLeft) {
  auto* world2 = new RigidWorld();
  for (int i = 0; i < 3; ++i) {
    auto* body = new RigidBody(*world2);
    body->AddSphereShape(1);
  }
  EXPECT_EQ(world2->BodyCount(), 3);
  delete world2;  // the sanitizer build reports anything left behind
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
