#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "src/Dramo/Cloth/CapsuleChainObject.h"
#include "src/Dramo/Cloth/ChainObject.h"
#include "src/Dramo/Cloth/ClothGroup.h"
#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/CollisionShapes.h"
#include "src/Dramo/Cloth/Constraints.h"
#include "src/Dramo/Cloth/EnvelopeOperators.h"
#include "src/Dramo/Cloth/Forces.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {
namespace {

using namespace Collision;
using Testing::FakeSkeleton;

// A head with a five-bone hair strand sticking out sideways along x.
struct HairScene {
  HairScene() {
    skeleton.Add("root", -1, Make(0, 1.5f, 0));
    skeleton.Add("head", 0, Make(0, 0.2f, 0));
    for (int i = 0; i < 5; ++i)
      skeleton.Add("hair" + std::to_string(i), i == 0 ? 1 : 1 + i,
                   i == 0 ? Make(0.1f, 0, 0) : Make(0.1f, 0, 0));
    for (int i = 0; i < 5; ++i) names.push_back(skeleton.joints[2 + i].name);
    for (const std::string& n : names) namePointers.push_back(n.c_str());

    chain = new ChainObject(5, 0);
    for (int i = 0; i < 5; ++i) chain->SetJointParent(i, static_cast<std::int16_t>(i - 1));
    chain->SetForceFactor(kAllJoints, 1.0f);
    chain->SetInfluence(kAllJoints, 1.0f);
    chain->SetJointRadius(kAllJoints, 0.01f);
    pin = new PinConstraint;
    pin->AttachToBone(&skeleton, "hair0", Make(0, 0, 0, 1));
    chain->CountConstraint();
    chain->ReserveConstraints();
    pin->Attach(chain, 0, nullptr);
    op = new ChainEnvelopeOperator(chain, namePointers.data(), 5, &skeleton, true, true);
    chain->SetOperator(op);
    gravity = CreateDefaultGravity(&skeleton);
    chain->AddForce(gravity, kAllJoints);

    auto* container = new ConstContainer;
    container->Add(pin);
    group.AddConstraintContainer(container);
    group.AddObject(chain);
    group.AddOperator(op);
    group.AddForce(gravity);
  }

  FakeSkeleton skeleton;
  std::vector<std::string> names;
  std::vector<const char*> namePointers;
  ClothGroup group;
  ChainObject* chain;
  PinConstraint* pin;
  ChainEnvelopeOperator* op;
  GravityForce* gravity;
};

TEST(ClothEndToEnd, HairHangsAndItsBonesFollow) {
  HairScene scene;
  // The operator placed the joints on the animated pose.
  for (int i = 0; i < 5; ++i) {
    const Vector bone = scene.skeleton.WorldPosition(2 + i);
    EXPECT_NEAR(scene.chain->Joint(i)->position.x, bone.x, 1e-5f) << i;
    EXPECT_NEAR(scene.chain->Joint(i)->restLength, i == 0 ? 0.0f : 0.1f, 1e-5f) << i;
  }
  for (int frame = 0; frame < 60; ++frame) {
    scene.group.SetTimeScale(1.0f);
    scene.group.PrepareStep();
    scene.group.Step(frame == 59, 1.0f, false);
  }
  const ChainObject& chain = *scene.chain;
  EXPECT_NEAR(chain.Joint(0)->position.x, 0.1f, 1e-5f) << "the pinned root stays on its bone";
  for (int i = 1; i < 5; ++i) {
    const float l = Length3(Sub(chain.Joint(i)->position, chain.Joint(i - 1)->position));
    EXPECT_LE(l, 0.12f + 1e-5f) << i;
    EXPECT_LT(chain.Joint(i)->position.y, chain.Joint(i - 1)->position.y) << i;
  }
  // Each bone now points at its simulated child.
  EXPECT_GT(scene.skeleton.writes, 0);
  for (int i = 0; i < 4; ++i) {
    const Matrix w = scene.skeleton.World(2 + i);
    const Vector along = Normalize3(ClothMath::RowOf(w, 0));
    const Vector wanted = Normalize3(Sub(chain.Joint(i + 1)->position, chain.Joint(i)->position));
    EXPECT_GT(Dot3(along, wanted), 0.999f) << "bone " << i;
  }
}

TEST(ClothEndToEnd, ASphereColliderPushesTheHairOut) {
  HairScene scene;
  auto* sphere = new SphereCollision(Make(0, 0, 0, 1), 0.12f);
  sphere->Attach(&scene.skeleton, "root", Make(0.3f, 0.05f, 0, 1));
  scene.group.AddCollision(sphere);
  scene.chain->AddCollision(sphere, kAllJoints);
  for (int frame = 0; frame < 60; ++frame) {
    scene.group.PrepareStep();
    scene.group.Step(false, 1.0f, false);
  }
  for (int i = 1; i < 5; ++i) {
    const float d = Length3(Sub(scene.chain->Joint(i)->position, sphere->centre));
    EXPECT_GE(d, 0.12f + 0.01f - 1e-4f) << i;
  }
}

TEST(ClothEndToEnd, WeightZeroWritesNothingAndHalfBlends) {
  HairScene scene;
  for (int frame = 0; frame < 20; ++frame) {
    scene.group.PrepareStep();
    scene.group.Step(false, 1.0f, false);
  }
  scene.chain->WriteBack(0.0f, false);
  EXPECT_EQ(scene.skeleton.writes, 0);
  const Vector before = Joints::QuaternionOf(Joints::GetLocalMatrix(scene.skeleton, 2));
  scene.chain->WriteBack(1.0f, true);
  const Vector full = Joints::QuaternionOf(Joints::GetLocalMatrix(scene.skeleton, 2));
  EXPECT_EQ(scene.skeleton.updatedTrees.size(), 1u);
  scene.skeleton.joints[2].local.rotation = before;
  scene.chain->WriteBack(0.5f, false);
  const Vector half = Joints::QuaternionOf(Joints::GetLocalMatrix(scene.skeleton, 2));
  const Vector expected = NlerpQuaternion(before, full, 0.5f);
  EXPECT_NEAR(std::fabs(Dot4(half, expected)), 1.0f, 1e-4f);
}

TEST(ClothEndToEnd, UnknownBoneGetsAnIdentityBindAndIsSkipped) {
  FakeSkeleton skeleton;
  skeleton.Add("root", -1, Make(0, 0, 0));
  skeleton.Add("a", 0, Make(0.1f, 0, 0));
  ChainObject chain(2, 0);
  chain.SetJointParent(1, 0);
  const char* names[2] = {"missing", "a"};
  ChainEnvelopeOperator op(&chain, names, 2, &skeleton, true, true);
  EXPECT_EQ(chain.Bind(0)->bone, -1);
  EXPECT_FLOAT_EQ(chain.Bind(0)->restDirection.x, 1.0f);
  chain.SetOperator(&op);
  chain.WriteBack(1.0f, false);
  EXPECT_EQ(skeleton.writes, 0);
}

TEST(ClothEndToEnd, EnvelopeClampKeepsTheSegmentInsideItsLimits) {
  LinkRecord link{};
  link.axisX = Make(1, 0, 0);
  link.axisY = Make(0, 1, 0);
  link.axisZ = Make(0, 0, 1);
  link.limits = Make(0, -0.5f, -0.5f, 0);
  const Matrix frame = ClothMath::Identity();
  const Vector o = Make(0, 0, 0, 1);
  // Within the envelope: unchanged.
  const Vector inside = ClampLinkDirection(link, frame, o, Make(1, 0.1f, 0.1f, 1));
  EXPECT_FLOAT_EQ(inside.y, 0.1f);
  // Straight down: pulled back to the first limit, length kept.
  const Vector down = ClampLinkDirection(link, frame, o, Make(0, -2, 0, 1));
  EXPECT_NEAR(Length3(down), 2.0f, 1e-5f);
  EXPECT_TRUE(ClothMath::IsFinite(down));
  // Too short to have a direction: unchanged.
  const Vector tiny = ClampLinkDirection(link, frame, o, Make(1e-7f, 0, 0, 1));
  EXPECT_FLOAT_EQ(tiny.x, 1e-7f);
}

TEST(ClothEndToEnd, SkirtRootCapsuleKeepsJointAFixed) {
  FakeSkeleton skeleton;
  skeleton.Add("hips", -1, Make(0, 1, 0));
  skeleton.Add("skirtA", 0, Make(0.1f, 0, 0));
  skeleton.Add("skirtB", 1, Make(0, -0.2f, 0));
  skeleton.Add("skirtC", 2, Make(0, -0.2f, 0));
  auto* skirt = new CapsuleChainObject(3, 2, 1, 0, 0);
  skirt->SetCapsule(0, 0, 1, 0.02f, 0);
  skirt->SetCapsule(1, 1, 2, 0.02f, 0);
  skirt->SetForceFactor(kAllJoints, 1.0f);
  const char* names[3] = {"skirtA", "skirtB", "skirtC"};
  auto* op = new CapsuleChainEnvelopeOperator(skirt, names, 3, &skeleton, true, true);
  skirt->SetOperator(op);
  auto* gravity = CreateDefaultGravity(&skeleton);
  skirt->AddForce(gravity, kAllJoints);
  // Joint A is held by its bone (a pin with a bone target).
  auto* pin = new PinConstraint;
  pin->AttachToBone(&skeleton, "skirtA", Make(0, 0, 0, 1));
  pin->Attach(skirt, 0, nullptr);
  auto* container = new ConstContainer;
  container->Add(pin);
  ClothGroup group;
  group.AddObject(skirt);
  group.AddOperator(op);
  group.AddForce(gravity);
  group.AddConstraintContainer(container);
  // Push the skirt sideways and let it swing.
  skirt->Joint(1)->velocity = Make(0.05f, 0, 0);
  skirt->Joint(2)->velocity = Make(0.05f, 0, 0);
  for (int frame = 0; frame < 40; ++frame) {
    group.PrepareStep();
    group.Step(true, 1.0f, true);
  }
  EXPECT_NEAR(skirt->Joint(0)->position.x, 0.1f, 1e-5f);
  EXPECT_NEAR(skirt->Joint(0)->position.y, 1.0f, 1e-5f);
  const float l = Length3(Sub(skirt->Joint(1)->position, skirt->Joint(0)->position));
  EXPECT_LE(l, 0.2f * 1.2f + 1e-5f);
  EXPECT_TRUE(ClothMath::IsFinite(skirt->Joint(2)->position));
}

TEST(CapsuleChainObject, EdgeCases) {
  auto make = [](bool lengthLimit) {
    auto* c = new CapsuleChainObject(2, 1, 1, 0, 0);
    c->SetJointPosition(0, Make(0, 0, 0, 1));
    c->SetJointPosition(1, Make(1, 0, 0, 1));
    c->SetCapsule(0, 0, 1, 0.1f, 0);
    c->ComputeCapsuleRestLengths();
    c->SetLengthLimit(lengthLimit);
    c->SetCapsuleSprings(false);
    c->Joint(1)->velocity = Make(5, 0, 0);
    return std::unique_ptr<CapsuleChainObject>(c);
  };
  // Without the length limit the capsule stretches freely.
  auto free = make(false);
  free->Step(nullptr, 1.0f);
  EXPECT_NEAR(free->Joint(1)->position.x, 6.0f, 1e-5f);
  // With it, the root capsule's joint A stays and B stops at the limit.
  auto limited = make(true);
  limited->Step(nullptr, 1.0f);
  EXPECT_FLOAT_EQ(limited->Joint(0)->position.x, 0.0f);
  EXPECT_NEAR(limited->Joint(1)->position.x, 1.2f, 1e-5f);
  // Both ends pinned: left alone.
  auto pinned = make(true);
  pinned->Joint(0)->flags |= kCapsuleJointPinned;
  pinned->Joint(1)->flags |= kCapsuleJointPinned;
  pinned->Joint(1)->position = Make(3, 0, 0, 1);
  pinned->Joint(1)->velocity = Make(0, 0, 0);
  pinned->Step(nullptr, 1.0f);
  EXPECT_FLOAT_EQ(pinned->Joint(1)->position.x, 3.0f);
  // Wind has no effect; the velocity estimate is not scaled by the time scale.
  auto windy = make(false);
  WindForce wind({5, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}, 0.0f);
  windy->AddForce(&wind, kAllJoints);
  windy->Joint(1)->velocity = Make(0, 0, 0);
  windy->Step(nullptr, 0.5f);
  EXPECT_FLOAT_EQ(windy->Joint(1)->position.x, 1.0f);
  auto half = make(false);
  half->SetDamping(0.0f);  // k = 0.5
  half->Step(nullptr, 0.5f);
  // Moved 2.5; n = 2.5 + 5 = 7.5 (not 2.5 / 0.5 + 5), times k.
  EXPECT_NEAR(half->Joint(1)->velocity.x, 3.75f, 1e-5f);
  // Capsule order visits the non-root capsules first.
  CapsuleChainObject order(4, 3, 1, 0, 0);
  EXPECT_EQ(order.CapsuleOrder(0), 1);
  EXPECT_EQ(order.CapsuleOrder(1), 2);
  EXPECT_EQ(order.CapsuleOrder(2), 0);
  EXPECT_EQ(order.GetBlockSize(), 80 + 144 * 4 + 32 * 3 + 160 * 1);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
