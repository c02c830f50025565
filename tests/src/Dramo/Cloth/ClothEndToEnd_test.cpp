#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "src/Dramo/Base/DebugRenderable.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Cloth/CapsuleChainObject.h"
#include "src/Dramo/Cloth/ChainObject.h"
#include "src/Dramo/Cloth/ClothGroup.h"
#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/CollisionShapes.h"
#include "src/Dramo/Cloth/Constraints.h"
#include "src/Dramo/Cloth/EnvelopeOperators.h"
#include "src/Dramo/Cloth/Forces.h"
#include "src/Dramo/Cloth/JointAccess.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"
#include "tests/src/Dramo/Cloth/SceneGraphRig.h"

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {
namespace {

using namespace Collision;
using ClothMath::TransformPoint;
using Fw::SceneObject::Controllers::JointTransform;
using Testing::FakeSkeleton;

// The model turned 30 degrees about y and moved: the cloth works in world
// space, the skeleton's matrices are relative to the model.
Matrix ModelWorld() {
  const float half = 0.5f * 0.5235988f;
  Matrix m = Joints::RotationOf(Make(0, std::sin(half), 0, std::cos(half)));
  ClothMath::SetRow(m, 3, Make(1.0f, 0.0f, 2.0f, 1.0f));
  return m;
}

// A head with a five-bone hair strand sticking out sideways along the
// model's x, as a skeleton file.
std::vector<Testing::SceneGraphRig::Bone> HairBones() {
  std::vector<Testing::SceneGraphRig::Bone> bones{{"root", -1, 0, 1.5f, 0}, {"head", 0, 0, 0.2f, 0}};
  for (int i = 0; i < 5; ++i) bones.push_back({"hair" + std::to_string(i), 1 + i, 0.1f, 0, 0});
  return bones;
}

// The hair's cloth over any joint proxy: a five-joint chain pinned at its
// first bone, under gravity, written back by the envelope operator.
struct HairCloth {
  explicit HairCloth(JointProxy* skeleton) {
    for (int i = 0; i < 5; ++i) names.push_back("hair" + std::to_string(i));
    for (const std::string& n : names) namePointers.push_back(n.c_str());
    chain = new ChainObject(5, 0);
    for (int i = 0; i < 5; ++i) chain->SetJointParent(i, static_cast<std::int16_t>(i - 1));
    chain->SetForceFactor(kAllJoints, 1.0f);
    chain->SetInfluence(kAllJoints, 1.0f);
    chain->SetJointRadius(kAllJoints, 0.01f);
    pin = new PinConstraint;
    pin->AttachToBone(skeleton, "hair0", Make(0, 0, 0, 1));
    chain->CountConstraint();
    chain->ReserveConstraints();
    pin->Attach(chain, 0, nullptr);
    op = new ChainEnvelopeOperator(chain, namePointers.data(), 5, skeleton, true, true);
    chain->SetOperator(op);
    gravity = CreateDefaultGravity(skeleton);
    chain->AddForce(gravity, kAllJoints);

    auto* container = new ConstContainer;
    container->Add(pin);
    group.AddConstraintContainer(container);
    group.AddObject(chain);
    group.AddOperator(op);
    group.AddForce(gravity);
  }

  void Run(int frames, bool writeBackLast) {
    for (int frame = 0; frame < frames; ++frame) {
      group.SetTimeScale(1.0f);
      group.PrepareStep();
      group.Step(writeBackLast && frame == frames - 1, 1.0f, true);
    }
  }

  std::vector<std::string> names;
  std::vector<const char*> namePointers;
  ClothGroup group;
  ChainObject* chain;
  PinConstraint* pin;
  ChainEnvelopeOperator* op;
  GravityForce* gravity;
};

// The same on the test double, which counts writes.
struct HairScene {
  HairScene() : cloth(Build(skeleton)) {}
  static JointProxy* Build(FakeSkeleton& s) {
    s.Add("root", -1, Make(0, 1.5f, 0));
    s.Add("head", 0, Make(0, 0.2f, 0));
    for (int i = 0; i < 5; ++i) s.Add("hair" + std::to_string(i), 1 + i, Make(0.1f, 0, 0));
    return &s;
  }
  FakeSkeleton skeleton;
  HairCloth cloth;
};

Vector WorldPosition(JointProxy& skeleton, std::int32_t bone) {
  return ClothMath::RowOf(Joints::GetWorldMatrix(skeleton, bone), 3);
}

TEST(ClothEndToEnd, HairOnASceneGraphSkeletonHangsAndItsBonesFollow) {
  Testing::SceneGraphRig rig(HairBones(), ModelWorld());
  ASSERT_TRUE(rig.IsBuilt());
  JointProxy& skeleton = rig.GetProxy();
  ASSERT_EQ(skeleton.GetJointCount(), 7);
  // A negative joint is the model itself.
  const Matrix model = Joints::GetWorldMatrix(skeleton, -1);
  EXPECT_FLOAT_EQ(model.m[3][0], 1.0f);
  EXPECT_FLOAT_EQ(model.m[3][2], 2.0f);
  HairCloth hair(&skeleton);
  const ChainObject& chain = *hair.chain;
  // The operator placed the joints on the animated pose, in world space.
  for (int i = 0; i < 5; ++i) {
    const Vector bone = WorldPosition(skeleton, 2 + i);
    EXPECT_NEAR(Length3(Sub(chain.Joint(i)->position, bone)), 0.0f, 1e-5f) << i;
    EXPECT_NEAR(chain.Joint(i)->restLength, i == 0 ? 0.0f : 0.1f, 1e-5f) << i;
  }
  const Vector root = WorldPosition(skeleton, 2);
  hair.Run(60, true);
  skeleton.FlushDirty();
  EXPECT_NEAR(Length3(Sub(chain.Joint(0)->position, root)), 0.0f, 1e-5f)
      << "the pinned root stays on its bone";
  EXPECT_NEAR(Length3(Sub(WorldPosition(skeleton, 2), root)), 0.0f, 1e-5f)
      << "and the bone stays where it was";
  for (int i = 1; i < 5; ++i) {
    const float l = Length3(Sub(chain.Joint(i)->position, chain.Joint(i - 1)->position));
    EXPECT_LE(l, 1.2f * 0.1f + 1e-5f) << "joint " << i << " within its stretch limit";
    EXPECT_LT(chain.Joint(i)->position.y, chain.Joint(i - 1)->position.y - 0.05f) << i << " hangs";
  }
  // Each bone, read back through the proxy from the skeleton's own matrices,
  // points from where it now is at its simulated child.
  for (int i = 0; i < 4; ++i) {
    const Matrix w = Joints::GetWorldMatrix(skeleton, 2 + i);
    const Vector along = Normalize3(ClothMath::RowOf(w, 0));
    const Vector wanted = Normalize3(Sub(chain.Joint(i + 1)->position, ClothMath::RowOf(w, 3)));
    EXPECT_GT(Dot3(along, wanted), 0.9999f) << "bone " << i;
    EXPECT_NEAR(Length3(ClothMath::RowOf(w, 0)), 1.0f, 1e-5f) << "bone " << i << " keeps its scale";
  }
  // The head and the root were not touched.
  EXPECT_NEAR(WorldPosition(skeleton, 1).y, 1.7f, 1e-5f);
}

TEST(ClothEndToEnd, ASphereColliderPushesTheHairOut) {
  Testing::SceneGraphRig rig(HairBones(), ModelWorld());
  ASSERT_TRUE(rig.IsBuilt());
  JointProxy& skeleton = rig.GetProxy();
  HairCloth hair(&skeleton);
  // A ball where the strand would hang, carried by the root bone.
  const Vector local = Make(0.1f, -0.1f, 0, 1);
  auto* sphere = new SphereCollision(Make(0, 0, 0, 1), 0.12f);
  sphere->Attach(&skeleton, "root", local);
  hair.group.AddCollision(sphere);
  hair.chain->AddCollision(sphere, kAllJoints);
  const Vector centre = TransformPoint(local, Joints::GetWorldMatrix(skeleton, 0));
  EXPECT_NEAR(Length3(Sub(sphere->centre, centre)), 0.0f, 1e-5f) << "the sphere follows its bone";
  // Without it the strand would hang through the ball.
  HairCloth free(&skeleton);
  free.Run(60, false);
  float nearest = 1.0f;
  for (int i = 1; i < 5; ++i)
    nearest = std::min(nearest, Length3(Sub(free.chain->Joint(i)->position, centre)));
  EXPECT_LT(nearest, 0.12f);
  hair.Run(60, false);
  for (int i = 1; i < 5; ++i) {
    const float d = Length3(Sub(hair.chain->Joint(i)->position, sphere->centre));
    EXPECT_GE(d, 0.12f + 0.01f - 1e-4f) << i;
  }
}

TEST(ClothEndToEnd, WeightZeroWritesNothingAndHalfBlends) {
  HairScene scene;
  scene.cloth.Run(20, false);
  scene.cloth.chain->WriteBack(0.0f, false);
  EXPECT_EQ(scene.skeleton.writes, 0);
  const Vector before = Joints::QuaternionOf(Joints::GetLocalMatrix(scene.skeleton, 2));
  scene.cloth.chain->WriteBack(1.0f, true);
  const Vector full = Joints::QuaternionOf(Joints::GetLocalMatrix(scene.skeleton, 2));
  EXPECT_EQ(scene.skeleton.updatedTrees.size(), 1u);
  scene.skeleton.joints[2].local.rotation = before;
  scene.cloth.chain->WriteBack(0.5f, false);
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

// Records what the debug view is asked to draw, in world space.
class RecordingRenderer : public Base::Misc::IDebugRenderable {
 public:
  void SetColour(float r, float g, float b, float) override { colours.push_back(Make(r, g, b)); }
  void SetDepthTest(bool) override {}
  void SetLit(bool) override {}
  void DrawOrientedBox(const Matrix&, const Vector&) override {}
  void DrawPlane(const Vector&, float) override {}
  void DrawLine(const Matrix&, const Vector& a, const Vector& b) override { lines.push_back({a, b}); }
  void DrawSphere(const Matrix& m, float radius) override {
    spheres.push_back(Make(m.m[3][0], m.m[3][1], m.m[3][2], radius));
  }
  void DrawCapsule(const Vector& a, const Vector& b, float radius) override {
    capsules.push_back({a, b, radius});
  }
  void DrawCapsule(const Matrix&, float, float) override {}
  void DrawCylinder(const Matrix&, float, float) override {}
  void DrawBox(const Matrix&, const Vector&) override {}
  void DrawTriangleMesh(const Matrix&, const Vector*, std::uint32_t, const std::uint32_t*,
                        std::uint32_t) override {}
  void DrawArrow(const Vector&, const Vector&) override {}
  void DrawText(const Vector&, const char*) override {}
  void DrawText(float, float, const char*) override {}
  void DrawScreenLine(float, float, float, float) override {}
  void DrawScreenRectangle(float, float, float, float, bool) override {}

  struct Capsule {
    Vector a, b;
    float radius;
  };
  std::vector<Vector> colours, spheres;
  std::vector<std::pair<Vector, Vector>> lines;
  std::vector<Capsule> capsules;
};

struct InstalledRenderer {
  RecordingRenderer r;
  InstalledRenderer() { SetDebugRenderer(&r); }
  ~InstalledRenderer() { SetDebugRenderer(nullptr); }
};

// The debug view of a chain on a scene graph skeleton: a sphere of the
// joint's radius where its bone carries it and a line to its parent, hidden
// joints left out, highlighted ones in white; shapes where their bones put them.
TEST(ClothEndToEnd, DebugViewDrawsJointsAndShapesWhereTheBonesAre) {
  Testing::SceneGraphRig rig(HairBones(), ModelWorld());
  ASSERT_TRUE(rig.IsBuilt());
  JointProxy& skeleton = rig.GetProxy();
  HairCloth hair(&skeleton);
  SphereCollision sphere(Make(0, 0, 0, 1), 0.12f);
  sphere.Attach(&skeleton, "root", Make(0.1f, -0.1f, 0, 1));
  CapsuleCollision capsule(Make(0, 0, 0, 1), Make(0, 0, 0, 1), 0.05f);
  capsule.Attach(&skeleton, "head", "hair4", Make(0, 0, 0, 1), Make(0, 0, 0, 1));
  {
    InstalledRenderer installed;
    hair.chain->DebugDraw(&skeleton);
    const RecordingRenderer& r = installed.r;
    ASSERT_EQ(r.spheres.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(Length3(Sub(Point(r.spheres[static_cast<std::size_t>(i)]), WorldPosition(skeleton, 2 + i))),
                  0.0f, 1e-5f)
          << i;
      EXPECT_FLOAT_EQ(r.spheres[static_cast<std::size_t>(i)].w, 0.01f) << i;
    }
    EXPECT_EQ(r.lines.size(), 4u);
    sphere.DebugDraw();
    capsule.DebugDraw();
    ASSERT_EQ(r.spheres.size(), 6u);
    EXPECT_NEAR(Length3(Sub(Point(r.spheres.back()), sphere.centre)), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(r.spheres.back().w, 0.12f);
    ASSERT_EQ(r.capsules.size(), 1u);
    EXPECT_NEAR(Length3(Sub(r.capsules[0].a, WorldPosition(skeleton, 1))), 0.0f, 1e-5f);
    EXPECT_NEAR(Length3(Sub(r.capsules[0].b, WorldPosition(skeleton, 6))), 0.0f, 1e-5f);
  }
  {
    InstalledRenderer installed;
    hair.chain->Joint(2)->flags |= kJointHidden;
    hair.chain->Joint(3)->flags |= kJointHighlighted;
    hair.chain->DebugDraw(&skeleton);
    EXPECT_EQ(installed.r.spheres.size(), 4u);
    EXPECT_EQ(installed.r.lines.size(), 3u);
    int white = 0;
    for (const Vector& c : installed.r.colours) white += c.x == 1.0f && c.y == 1.0f && c.z == 1.0f;
    EXPECT_GE(white, 1) << "the highlighted joint";
  }
  {
    InstalledRenderer installed;
    hair.chain->SetDebugDraw(false);
    sphere.debugDraw = false;
    hair.chain->DebugDraw(&skeleton);
    sphere.DebugDraw();
    EXPECT_TRUE(installed.r.spheres.empty());
    EXPECT_TRUE(installed.r.lines.empty());
  }
  // Without a renderer nothing is drawn and nothing fails.
  hair.chain->SetDebugDraw(true);
  hair.chain->DebugDraw(&skeleton);
}

// What the chain operator writes, by chain length, mode and state: nothing
// for a one-joint chain, never the last joint's bone (it has no next joint
// to turn towards), and nothing that is not a finite number.
TEST(ClothEndToEnd, ChainOperatorWritesOnlyWhatItCan) {
  struct Case {
    const char* name;
    int joints;
    bool positionMode;
    bool nanJoint;
    int writes;  // bones written
  } cases[] = {{"one joint", 1, true, false, 0},
               {"one joint, rotation mode", 1, false, false, 0},
               {"two joints", 2, true, false, 1},
               {"two joints, rotation mode", 2, false, false, 1},
               {"three joints, rotation mode", 3, false, false, 2},
               {"a joint that is not a number", 3, true, true, 1}};
  for (const Case& c : cases) {
    FakeSkeleton skeleton;
    skeleton.Add("root", -1, Make(0, 0, 0));
    std::vector<std::string> names;
    for (int i = 0; i < c.joints; ++i) {
      names.push_back("b" + std::to_string(i));
      skeleton.Add(names.back(), i, Make(0.1f, 0, 0));
    }
    std::vector<const char*> pointers;
    for (const std::string& n : names) pointers.push_back(n.c_str());
    ChainObject chain(c.joints, 0);
    for (int i = 1; i < c.joints; ++i) chain.SetJointParent(i, static_cast<std::int16_t>(i - 1));
    ChainEnvelopeOperator op(&chain, pointers.data(), c.joints, &skeleton, c.positionMode, true);
    chain.SetOperator(&op);
    // Swing every joint down a little so each written bone really turns.
    for (int i = 1; i < c.joints; ++i) chain.Joint(i)->position.y -= 0.05f * static_cast<float>(i);
    if (c.nanJoint) chain.Joint(2)->position.x = std::numeric_limits<float>::quiet_NaN();
    const JointTransform last = skeleton.joints.back().local;
    chain.WriteBack(1.0f, true);
    EXPECT_EQ(skeleton.writes, c.writes) << c.name;
    EXPECT_EQ(skeleton.joints.back().local.rotation.z, last.rotation.z) << c.name << ": the last bone";
    for (const FakeSkeleton::Joint& j : skeleton.joints) {
      EXPECT_TRUE(ClothMath::IsFinite(j.local.rotation)) << c.name << ", " << j.name;
      EXPECT_TRUE(ClothMath::IsFinite(j.local.translation)) << c.name << ", " << j.name;
    }
    if (c.joints == 1) EXPECT_TRUE(skeleton.updatedTrees.empty()) << c.name;
  }
}

// Weights: the chain operator blends with the animated pose for every weight
// but 1 (above 1 it carries the turn on past the simulation); the capsule
// operator blends only below 1 and writes the simulation as it is above.
TEST(ClothEndToEnd, OperatorWeightsAboveOne) {
  // The chain: the strand after 20 frames, written with weights 1 and 2.
  HairScene scene;
  scene.cloth.Run(20, false);
  const Vector animated = scene.skeleton.joints[2].local.rotation;
  scene.cloth.chain->WriteBack(1.0f, false);
  const Vector full = scene.skeleton.joints[2].local.rotation;
  scene.skeleton.joints[2].local.rotation = animated;
  scene.cloth.chain->WriteBack(2.0f, false);
  const Vector twice = scene.skeleton.joints[2].local.rotation;
  EXPECT_LT(std::fabs(Dot4(twice, full)), 0.9999f) << "weight 2 is not weight 1";
  EXPECT_NEAR(std::fabs(Dot4(twice, NlerpQuaternion(animated, full, 2.0f))), 1.0f, 1e-4f);

  // The skirt: a root capsule whose joint B swung sideways.
  auto skirtRotation = [](float weight) {
    FakeSkeleton skeleton;
    skeleton.Add("hips", -1, Make(0, 1, 0));
    skeleton.Add("skirtA", 0, Make(0.1f, 0, 0));
    skeleton.Add("skirtB", 1, Make(0, -0.2f, 0));
    CapsuleChainObject skirt(2, 1, 1, 0, 0);
    skirt.SetCapsule(0, 0, 1, 0.02f, 0);
    const char* names[2] = {"skirtA", "skirtB"};
    CapsuleChainEnvelopeOperator op(&skirt, names, 2, &skeleton, true, true);
    skirt.SetOperator(&op);
    skirt.Joint(1)->position = Add(skirt.Joint(1)->position, Make(0.08f, 0, 0));
    skirt.WriteBack(weight, false);
    return skeleton.joints[1].local.rotation;
  };
  const Vector one = skirtRotation(1.0f), two = skirtRotation(2.0f), half = skirtRotation(0.5f);
  EXPECT_LT(std::fabs(one.w), 0.9999f) << "the bone turned";
  EXPECT_NEAR(std::fabs(Dot4(two, one)), 1.0f, 1e-6f) << "above 1: as at 1";
  EXPECT_LT(std::fabs(Dot4(half, one)), 0.99999f) << "below 1: blended";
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

TEST(ClothEndToEnd, SkirtRootCapsuleOnASceneGraphSkeletonKeepsJointAFixed) {
  Testing::SceneGraphRig rig({{"hips", -1, 0, 1, 0},
                              {"skirtA", 0, 0.1f, 0, 0},
                              {"skirtB", 1, 0, -0.2f, 0},
                              {"skirtC", 2, 0, -0.2f, 0}},
                             ModelWorld());
  ASSERT_TRUE(rig.IsBuilt());
  JointProxy& skeleton = rig.GetProxy();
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
  const Vector a = WorldPosition(skeleton, 1);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(Length3(Sub(skirt->Joint(i)->position, WorldPosition(skeleton, 1 + i))), 0.0f, 1e-5f) << i;
  // A steady push sideways: the skirt settles at a slant.
  auto* push = new ExForce(Make(0.15f, 0, 0));
  skirt->AddForce(push, kAllJoints);
  group.AddForce(push);
  for (int frame = 0; frame < 40; ++frame) {
    group.PrepareStep();
    group.Step(true, 1.0f, true);
    ASSERT_NEAR(Length3(Sub(skirt->Joint(0)->position, a)), 0.0f, 1e-5f) << "frame " << frame;
  }
  skeleton.FlushDirty();
  EXPECT_NEAR(Length3(Sub(WorldPosition(skeleton, 1), a)), 0.0f, 1e-5f) << "joint A's bone stays";
  const float l = Length3(Sub(skirt->Joint(1)->position, skirt->Joint(0)->position));
  EXPECT_LE(l, 0.2f * 1.2f + 1e-5f);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(ClothMath::IsFinite(skirt->Joint(i)->position)) << i;
  // The root capsule's bone turned towards the simulated joint B: its child
  // bone lies on the line from A to B.
  const Vector boneDirection = Normalize3(Sub(WorldPosition(skeleton, 2), a));
  const Vector simulated = Normalize3(Sub(skirt->Joint(1)->position, skirt->Joint(0)->position));
  EXPECT_GT(simulated.x, 0.2f) << "the push slants the skirt";
  EXPECT_GT(Dot3(boneDirection, simulated), 0.9999f);
}

// Joint, capsule, spring and link indices come from physics data: those
// outside the object are ignored, and stepping stays inside the object.
TEST(CapsuleChainObject, IndicesFromDataOutsideTheObjectAreIgnored) {
  CapsuleChainObject c(3, 2, 1, 1, 1);
  for (int i = 0; i < 3; ++i) c.SetJointPosition(i, Make(0, -0.2f * i, 0, 1));
  c.SetCapsule(0, 0, 1, 0.02f, 0);
  c.SetCapsule(1, 1, 2, 0.02f, 0);
  struct Case {
    const char* name;
    std::function<void(CapsuleChainObject&)> change;
  } cases[] = {
      {"capsule past the list", [](CapsuleChainObject& o) { o.SetCapsule(2, 0, 1, 1.0f, 0); }},
      {"capsule joint past the joints", [](CapsuleChainObject& o) { o.SetCapsule(1, 1, 3, 1.0f, 0); }},
      {"capsule joint negative", [](CapsuleChainObject& o) { o.SetCapsule(0, -1, 1, 1.0f, 0); }},
      {"spring past the list", [](CapsuleChainObject& o) { o.SetSpringLink(1, 0, 2); }},
      {"spring joint past the joints", [](CapsuleChainObject& o) { o.SetSpringLink(0, 0, 7); }},
      {"joint radius past the joints", [](CapsuleChainObject& o) { o.SetJointRadius(3, 1.0f); }},
      {"joint position past the joints",
       [](CapsuleChainObject& o) { o.SetJointPosition(5, Make(9, 9, 9, 1)); }},
      {"bind record past the roots",
       [](CapsuleChainObject& o) { o.SetBindRecord(1, ClothMath::Identity(), Make(1, 0, 0)); }},
      {"link for a capsule past the list",
       [](CapsuleChainObject& o) {
         LinkRecord link{};
         link.joint = 9;
         o.SetLinkRecord(0, link);
         o.SetLinkRecord(3, link);
       }},
  };
  for (const Case& k : cases) {
    const std::vector<std::byte> before(reinterpret_cast<const std::byte*>(c.Header()),
                                        reinterpret_cast<const std::byte*>(c.Header()) + c.GetBlockSize());
    k.change(c);
    if (std::string(k.name).rfind("link", 0) == 0) {
      EXPECT_EQ(c.CapsuleAt(0)->flags & kCapsuleHasLink, 0u) << k.name;
      EXPECT_EQ(c.CapsuleAt(1)->flags & kCapsuleHasLink, 0u) << k.name;
      continue;  // the link record itself is stored
    }
    const std::vector<std::byte> after(reinterpret_cast<const std::byte*>(c.Header()),
                                       reinterpret_cast<const std::byte*>(c.Header()) + c.GetBlockSize());
    EXPECT_TRUE(before == after) << k.name << " changed the block";
  }
  // Shapes listed for a capsule or joint past the object are passed over.
  SphereCollision sphere(Make(0, -0.2f, 0, 1), 0.1f);
  c.AddCollision(&sphere, 3 + 2 + 4);
  c.AddCollision(&sphere, -7);
  GravityForce gravity(Make(0, -1, 0));
  c.AddForce(&gravity, 11);
  for (int step = 0; step < 5; ++step) c.Step(nullptr, 1.0f);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(ClothMath::IsFinite(c.Joint(i)->position)) << i;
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
