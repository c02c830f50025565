#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "src/Dramo/Cloth/CapsuleChainObject.h"
#include "src/Dramo/Cloth/ChainObject.h"
#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/CollisionShapes.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {
namespace {

using namespace Collision;

// One joint at p with radius r, at rest.
struct OneJoint {
  OneJoint(const Vector& p, float r, bool sweep = false) : chain(1, 0) {
    chain.SetJointPosition(0, p);
    chain.SetJointRadius(0, r);
    chain.SetOptionFlag(sweep);
  }
  ChainJoint& j() { return *chain.Joint(0); }
  ChainObject chain;
};

Matrix Diagonal(float a, float b, float c, const Vector& centre) {
  Matrix m = ClothMath::Identity();
  m.m[0][0] = a;
  m.m[1][1] = b;
  m.m[2][2] = c;
  ClothMath::SetRow(m, 3, Point(centre));
  return m;
}

// Discrete pushes against closed-form answers (response mode 0, response
// 0.5, friction 0.5): where the joint ends and how much velocity it gains.
TEST(ClothCollision, DiscretePushesTable) {
  struct Case {
    const char* name;
    std::unique_ptr<ClothCollision> shape;
    Vector joint;
    float radius;
    Vector expected;
    Vector expectedVelocity;
  };
  Case cases[] = {
      {"sphere, joint inside", std::make_unique<SphereCollision>(Make(0, 0, 0, 1), 1.0f), Make(0.5f, 0, 0, 1),
       0.1f, Make(1.1f, 0, 0, 1), Make(0.3f, 0, 0)},
      {"sphere, joint outside", std::make_unique<SphereCollision>(Make(0, 0, 0, 1), 1.0f), Make(2, 0, 0, 1),
       0.1f, Make(2, 0, 0, 1), Make(0, 0, 0)},
      {"sphere, joint at the centre", std::make_unique<SphereCollision>(Make(0, 0, 0, 1), 1.0f),
       Make(0, 0, 0, 1), 0.0f, Make(0, 0.99f, 0, 1), Make(0, 0.495f, 0)},
      {"inside sphere, joint beyond", std::make_unique<InsideSphereCollision>(Make(0, 0, 0, 1), 1.0f),
       Make(0, 2, 0, 1), 0.5f, Make(0, 0.5f, 0, 1), Make(0, -0.75f, 0)},
      {"capsule, beside the axis",
       std::make_unique<CapsuleCollision>(Make(0, 0, 0, 1), Make(0, 2, 0, 1), 0.5f), Make(0.2f, 1, 0, 1),
       0.0f, Make(0.5f, 1, 0, 1), Make(0.15f, 0, 0)},
      {"capsule, past an end", std::make_unique<CapsuleCollision>(Make(0, 0, 0, 1), Make(0, 2, 0, 1), 0.5f),
       Make(0, 2.3f, 0, 1), 0.0f, Make(0, 2.5f, 0, 1), Make(0, 0.1f, 0)},
      {"inside capsule, beside",
       std::make_unique<InsideCapsuleCollision>(Make(0, 0, 0, 1), Make(0, 2, 0, 1), 1.0f), Make(3, 1, 0, 1),
       0.0f, Make(1, 1, 0, 1), Make(-3.0f, 0, 0)},
      {"inside capsule, past an end",
       std::make_unique<InsideCapsuleCollision>(Make(0, 0, 0, 1), Make(0, 2, 0, 1), 1.0f), Make(0, -3, 0, 1),
       0.0f, Make(0, -1, 0, 1), Make(0, 3.0f, 0)},
      {"plane, below", std::make_unique<PlaneCollision>(Make(0, 0, 0, 1), Make(0, 2, 0)),
       Make(0, -0.1f, 0, 1), 0.1f, Make(0, 0.11f, 0, 1), Make(0, 0.105f, 0)},
      {"plane, above", std::make_unique<PlaneCollision>(Make(0, 0, 0, 1), Make(0, 1, 0)), Make(0, 0.3f, 0, 1),
       0.1f, Make(0, 0.3f, 0, 1), Make(0, 0, 0)},
      {"lock plane, above", std::make_unique<LockPlaneCollision>(Make(0, 1, 0, 1), Make(0, 1, 0)),
       Make(2, 3, 0, 1), 0.1f, Make(2, 1, 0, 1), Make(0, 0, 0)},
      {"lock plane, below", std::make_unique<LockPlaneCollision>(Make(0, 1, 0, 1), Make(0, 1, 0)),
       Make(2, -3, 0, 1), 0.1f, Make(2, 1, 0, 1), Make(0, 0, 0)},
      {"ellipsoid, joint at the centre",
       std::make_unique<EllipsoidCollision>(Diagonal(2, 3, 4, Make(0, 0, 0))), Make(0, 0, 0, 1), 0.0f,
       Make(0, 3, 0, 1), Make(0, 0.135f, 0)},
      {"ellipsoid, inside along x", std::make_unique<EllipsoidCollision>(Diagonal(2, 2, 2, Make(1, 0, 0))),
       Make(2, 0, 0, 1), 0.0f, Make(3, 0, 0, 1), Make(0.25f, 0, 0)},
      {"inside ellipsoid, outside along y",
       std::make_unique<InsideEllipsoidCollision>(Diagonal(2, 2, 2, Make(0, 0, 0))), Make(0, 4, 0, 1), 0.0f,
       Make(0, 2, 0, 1), Make(0, -2.0f, 0)},
  };
  for (Case& c : cases) {
    OneJoint one(c.joint, c.radius);
    c.shape->Collide(&one.chain, kAllJoints);
    EXPECT_NEAR(one.j().position.x, c.expected.x, 1e-5) << c.name;
    EXPECT_NEAR(one.j().position.y, c.expected.y, 1e-5) << c.name;
    EXPECT_NEAR(one.j().position.z, c.expected.z, 1e-5) << c.name;
    EXPECT_NEAR(one.j().velocity.x, c.expectedVelocity.x, 1e-5) << c.name;
    EXPECT_NEAR(one.j().velocity.y, c.expectedVelocity.y, 1e-5) << c.name;
    EXPECT_NEAR(one.j().velocity.z, c.expectedVelocity.z, 1e-5) << c.name;
  }
}

TEST(ClothCollision, ResponseShareMovesPartWayAndLeavesTheVelocity) {
  SphereCollision sphere(Make(0, 0, 0, 1), 1.0f);
  sphere.responseMode = kResponseShare;
  sphere.response = 0.25f;
  sphere.friction = 0.2f;
  OneJoint one(Make(0.5f, 0, 0, 1), 0.0f, true);  // asks for the sweep: share mode skips it
  sphere.Collide(&one.chain, 0);
  EXPECT_NEAR(one.j().position.x, 0.625f, 1e-6f);
  EXPECT_EQ(Length3(one.j().velocity), 0.0f);
  EXPECT_FLOAT_EQ(one.j().mobility, 0.8f);
}

TEST(ClothCollision, SkippedJointsAndSingleIndexes) {
  SphereCollision sphere(Make(0, 0, 0, 1), 1.0f);
  PlaneCollision plane(Make(0, 0, 0, 1), Make(0, 1, 0));
  for (ClothCollision* shape :
       {static_cast<ClothCollision*>(&sphere), static_cast<ClothCollision*>(&plane)}) {
    OneJoint all(Make(0, -0.5f, 0, 1), 0.0f), one(Make(0, -0.5f, 0, 1), 0.0f);
    all.j().collisionFlags = kCollisionSkip;
    one.j().collisionFlags = kCollisionSkip;
    shape->Collide(&all.chain, kAllJoints);
    EXPECT_FLOAT_EQ(all.j().position.y, -0.5f) << shape->GetKind();
    shape->Collide(&one.chain, 0);
    // The sphere and the capsule still take a skipped joint asked for by index.
    EXPECT_EQ(one.j().position.y != -0.5f, shape->GetKind() == kSphereCollision) << shape->GetKind();
    shape->Collide(&one.chain, 5);  // outside the object: nothing
  }
}

// A joint exactly on an inside capsule's axis has no direction of its own:
// it moves as the inside sphere moves a joint at its centre, along +y.
TEST(ClothCollision, InsideCapsuleJointOnTheAxisWiderThanTheCapsule) {
  InsideCapsuleCollision capsule(Make(0, 0, 0, 1), Make(0, 2, 0, 1), 0.1f);
  OneJoint one(Make(0, 1, 0, 1), 0.5f);
  capsule.Collide(&one.chain, 0);
  InsideSphereCollision sphere(Make(0, 1, 0, 1), 0.1f);
  OneJoint same(Make(0, 1, 0, 1), 0.5f);
  sphere.Collide(&same.chain, 0);
  EXPECT_TRUE(ClothMath::IsFinite(one.j().position));
  EXPECT_TRUE(ClothMath::IsFinite(one.j().velocity));
  EXPECT_FLOAT_EQ(one.j().position.x, same.j().position.x);
  EXPECT_FLOAT_EQ(one.j().position.y, same.j().position.y);
  EXPECT_FLOAT_EQ(one.j().position.z, same.j().position.z);
  EXPECT_NEAR(one.j().position.y, 1.0f + (0.1f - 0.5f), 1e-6f) << "moved along y to the (negative) limit";
  EXPECT_EQ(one.j().velocity.x, 0.0f);
  EXPECT_EQ(one.j().velocity.z, 0.0f);
}

// Capsules that take every joint are tested four at a time joint by joint:
// the pushes must be exactly those of one capsule after the other, for
// joints inside several overlapping capsules, joints inside none, a joint
// on an axis, and a joint flagged to be skipped.
TEST(ClothCollision, CapsulesTogetherPushAsOneAfterTheOther) {
  const int kJoints = 9;
  auto place = [&](ChainObject& chain) {
    for (int i = 0; i < kJoints; ++i) {
      chain.SetJointPosition(i, Make(-0.4f + 0.1f * i, 0.05f * static_cast<float>(i % 3), 0.02f * i, 1));
      chain.Joint(i)->velocity = Make(0.01f, -0.02f * i, 0.0f);
    }
    chain.SetJointRadius(kAllJoints, 0.03f);
    chain.SetJointPosition(4, Make(0, 0, 0.5f, 1));  // on the first capsule's axis
    chain.SetJointCollisionFlags(6, kCollisionSkip);
    chain.SetJointPosition(8, Make(0.1f, 0, 0.3f, 1));  // pushed by the first capsule into the third
  };
  std::vector<std::unique_ptr<CapsuleCollision>> shapes;
  shapes.push_back(std::make_unique<CapsuleCollision>(Make(0, 0, -1, 1), Make(0, 0, 1, 1), 0.25f));
  shapes.push_back(
      std::make_unique<CapsuleCollision>(Make(-0.2f, -0.1f, 0, 1), Make(0.3f, 0.1f, 0, 1), 0.2f));
  // Both ends alike: a sphere where the first capsule pushes joint 8 to.
  shapes.push_back(
      std::make_unique<CapsuleCollision>(Make(0.33f, 0, 0.3f, 1), Make(0.33f, 0, 0.3f, 1), 0.05f));
  shapes.push_back(std::make_unique<CapsuleCollision>(Make(-1, 0, 0, 1), Make(1, 0, 0, 1), 0.12f));
  shapes[1]->responseMode = kResponseShare;
  shapes[2]->friction = 0.2f;
  for (int count = 1; count <= CapsuleCollision::kBatch; ++count) {
    ChainObject together(kJoints, 0), alone(kJoints, 0);
    place(together);
    place(alone);
    CapsuleCollision* batch[CapsuleCollision::kBatch];
    for (int k = 0; k < count; ++k) {
      batch[k] = shapes[static_cast<std::size_t>(k)].get();
      ASSERT_EQ(batch[k]->AsDiscreteCapsule(together), batch[k]);
    }
    CapsuleCollision::CollideBatch(batch, count, together);
    for (int k = 0; k < count; ++k) shapes[static_cast<std::size_t>(k)]->Collide(&alone, kAllJoints);
    int moved = 0;
    for (int i = 0; i < kJoints; ++i) {
      const ChainJoint& a = *together.Joint(i);
      const ChainJoint& b = *alone.Joint(i);
      for (int c = 0; c < 4; ++c) {
        EXPECT_EQ((&a.position.x)[c], (&b.position.x)[c]) << count << " capsules, joint " << i;
        EXPECT_EQ((&a.velocity.x)[c], (&b.velocity.x)[c]) << count << " capsules, joint " << i;
      }
      EXPECT_EQ(a.mobility, b.mobility) << count << " capsules, joint " << i;
      moved += a.mobility < 1.0f;
    }
    EXPECT_GT(moved, 1) << count;
    if (count >= 3)
      EXPECT_LT(together.Joint(8)->position.x, 0.27f) << "the third capsule pushed joint 8 back";
    EXPECT_EQ(together.Joint(6)->mobility, 1.0f) << "the skipped joint";
  }
  // A chain that asks for the swept test takes the capsule one by one.
  ChainObject swept(2, 0);
  swept.SetOptionFlag(true);
  EXPECT_EQ(shapes[0]->AsDiscreteCapsule(swept), nullptr);
  EXPECT_EQ(shapes[1]->AsDiscreteCapsule(swept), shapes[1].get()) << "a sharing response never sweeps";
}

TEST(ClothCollision, SweptSphereCatchesAJointCrossingItInOneStep) {
  // The joint moves from x = -2 to x = 2 through a unit sphere in one step.
  auto run = [](bool sweep) {
    SphereCollision sphere(Make(0, 0, 0, 1), 1.0f);
    OneJoint one(Make(-2, 0, 0, 1), 0.0f, sweep);
    one.j().position = Make(2, 0, 0, 1);
    sphere.Collide(&one.chain, 0);
    return one.j().position;
  };
  EXPECT_FLOAT_EQ(run(false).x, 2.0f) << "the discrete test sees nothing";
  const Vector caught = run(true);
  EXPECT_LT(caught.x, -0.9f) << "stopped on the side it came from";
}

TEST(ClothCollision, SweptCapsuleCatchesAJointCrossingIt) {
  CapsuleCollision capsule(Make(0, -1, 0, 1), Make(0, 1, 0, 1), 0.5f);
  OneJoint one(Make(-2, 0, 0, 1), 0.0f, true);
  one.j().position = Make(2, 0, 0, 1);
  capsule.Collide(&one.chain, 0);
  EXPECT_LT(one.j().position.x, -0.4f);
  EXPECT_TRUE(ClothMath::IsFinite(one.j().velocity));
}

TEST(ClothCollision, ShapesFollowTheirJoints) {
  Testing::FakeSkeleton skeleton;
  skeleton.Add("hips", -1, Make(0, 1, 0));
  skeleton.Add("spine", 0, Make(0, 0.5f, 0));
  SphereCollision sphere(Make(0, 0, 0, 1), 0.2f);
  sphere.Attach(&skeleton, "spine", Make(0.1f, 0, 0, 1));
  EXPECT_FLOAT_EQ(sphere.centre.y, 1.5f);
  skeleton.joints[0].local.translation = Make(0, 2, 0, 1);
  sphere.UpdateFromJoints();
  EXPECT_FLOAT_EQ(sphere.previousCentre.y, 1.5f);
  EXPECT_FLOAT_EQ(sphere.centre.y, 2.5f);
  sphere.ResetHistory();
  EXPECT_FLOAT_EQ(sphere.previousCentre.y, 2.5f);
  const char* names[3] = {"hips", "spine", "hips"};
  const Vector points[3] = {Make(0, 0, 0, 1), Make(1, -0.5f, 0, 1),
                            Make(0, 0, 1, 1)};  // all at the hips' height
  for (bool order : {true, false}) {
    ThreePointPlaneCollision plane(order);
    plane.Attach(&skeleton, names, points);
    plane.UpdateFromJoints();
    // The three points span a plane through them, its normal flipped by the order.
    EXPECT_NEAR(std::fabs(plane.plane.x) + std::fabs(plane.plane.z), 0.0f, 1e-6f) << order;
    EXPECT_NEAR(std::fabs(plane.plane.y), 1.0f, 1e-6f);
    EXPECT_NEAR(2.0f * plane.plane.y + plane.plane.w, 0.0f, 1e-6f) << "through the hips at height 2";
    EXPECT_EQ(plane.plane.y > 0.0f, !order);
    const float before = plane.plane.w;
    plane.Translate(Make(0, 1, 0));
    EXPECT_NEAR(plane.plane.w, before - plane.plane.y, 1e-6f);
  }
  // An unattached shape stays put.
  InsideSphereCollision loose(Make(1, 1, 1, 1), 1.0f);
  loose.UpdateFromJoints();
  EXPECT_FLOAT_EQ(loose.centre.x, 1.0f);
}

TEST(ClothCollision, LinksOfACapsuleChain) {
  // Two capsules: root 0 from joint 0 to 1, then 1 from joint 1 to 2.
  auto make = [] {
    auto chain = std::make_unique<CapsuleChainObject>(3, 2, 1, 0, 0);
    chain->SetJointPosition(0, Make(0, 0, 0, 1));
    chain->SetJointPosition(1, Make(0, -1, 0, 1));
    chain->SetJointPosition(2, Make(0, -2, 0, 1));
    chain->SetCapsule(0, 0, 1, 0.1f, 0);
    chain->SetCapsule(1, 1, 2, 0.1f, 0);
    return chain;
  };
  {
    auto chain = make();
    SphereCollision sphere(Make(0.2f, -1.5f, 0, 1), 0.3f);
    sphere.CollideLinks(chain.get(), 1);
    // The non-root link moves both its joints by the same push along -x.
    EXPECT_NEAR(chain->Joint(1)->position.x, -0.2f, 1e-5f);
    EXPECT_NEAR(chain->Joint(2)->position.x, -0.2f, 1e-5f);
    EXPECT_EQ(chain->Joint(0)->position.x, 0.0f);
  }
  {
    auto chain = make();
    SphereCollision sphere(Make(0.2f, -0.5f, 0, 1), 0.3f);
    sphere.CollideLinks(chain.get(), 0);
    // A root link moves only its joint B.
    EXPECT_EQ(chain->Joint(0)->position.x, 0.0f);
    EXPECT_LT(chain->Joint(1)->position.x, 0.0f);
  }
  {
    auto chain = make();
    chain->CapsuleAt(1)->collisionFlags = kCollisionSkip;
    CapsuleCollision capsule(Make(0.2f, -1.2f, -1, 1), Make(0.2f, -1.2f, 1, 1), 0.3f);
    capsule.CollideLinks(chain.get(), kAllJoints);
    EXPECT_EQ(chain->Joint(2)->position.x, 0.0f) << "a skipped link is not visited by the sweep over all";
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
