#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/Controller/WorldPhysics.h"
#include "src/Dramo/IK/ConstraintDirectionIKObject.h"
#include "src/Dramo/IK/DefaultIKRaycast.h"
#include "src/Dramo/IK/FixationIKObjects.h"
#include "src/Dramo/IK/IKInstance.h"
#include "src/Dramo/IK/IKInstanceFactory.h"
#include "src/Dramo/IK/IKObjectList.h"
#include "src/Dramo/IK/LookAtIKObject.h"
#include "src/Fw/SceneObject/DefaultCompactionMemory.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"
#include "tests/src/Dramo/IK/IKEntryWriter.h"
#include "tests/src/Dramo/MessageCapture.h"

namespace YORB::Ulka::Engine::Dramo::Controller::IK {
namespace {

using IKDynamics::ConstraintDirectionIKObject;
using IKDynamics::FootFixationIKObject;
using IKDynamics::JointFixationIKObject;
using IKDynamics::kDegToRad;
using IKDynamics::LookAtIKObject;
using Testing::DirectionDesc;
using Testing::FakeSkeleton;
using Testing::FootDesc;
using Testing::IKEntryWriter;
using Testing::JointFixDesc;
using Testing::LookAtDesc;
using Testing::LookAtJointDesc;
using Testing::MessageCapture;
using Testing::RawDesc;

constexpr float kDt = 1.0f / 30.0f;
constexpr float kRadToDegD = 57.29578f;

CompactionMemory& Memory() {
  return Fw::SceneObject::Controllers::DefaultCompactionMemory::Instance();
}

// A character: hips, a spine with neck and head, a leg, an arm the
// constraint turns and an arm whose palm is held.
struct Character {
  FakeSkeleton s;
  std::int32_t hips, spine, neck, head, thigh, knee, foot, upperArm, hand, forearm, palm;
  std::vector<Vector> bind;
  Character() {
    hips = s.Add("hips", -1, {0, 1, 0, 1});
    spine = s.Add("spine", hips, {0, 0.3f, 0, 1});
    neck = s.Add("neck", spine, {0, 0.2f, 0, 1});
    head = s.Add("head", neck, {0, 0.1f, 0, 1});
    thigh = s.Add("thigh", hips, {0.1f, 0, 0, 1});
    knee = s.Add("knee", thigh, {0, -0.45f, 0, 1});
    foot = s.Add("foot", knee, {0, -0.4f, 0, 1}, {0.0998f, 0, 0, 0.995f});
    upperArm = s.Add("upperarm", spine, {0.2f, 0.1f, 0, 1});
    hand = s.Add("hand", upperArm, {0.3f, 0, 0, 1});
    forearm = s.Add("forearm", spine, {-0.2f, 0.1f, 0, 1});
    palm = s.Add("palm", forearm, {-0.3f, 0, 0, 1});
    for (const auto& j : s.joints) bind.push_back(j.local.rotation);
  }
  // The animation of every frame: bind rotations again.
  void Animate() {
    for (std::size_t i = 0; i < bind.size(); ++i) s.joints[i].local.rotation = bind[i];
  }
  bool Untouched(std::int32_t j) const {
    const Vector a = bind[j], b = s.joints[j].local.rotation;
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
  float HeadYawDegrees() const {
    const Matrix w = s.World(head);
    return std::atan2(w.m[2][0], w.m[2][2]) * kRadToDegD;
  }
};

LookAtDesc Look() {
  LookAtDesc d;
  d.name = "look";
  d.anchor = "head";
  d.frame = "hips";
  d.eye = {0, 0.05f, 0.1f, 0};
  d.retargetMin = 10;
  d.retargetMax = 20;
  const struct {
    const char* name;
    int delay;
    float yaw;
  } chain[] = {{"spine", 5, 20}, {"neck", 2, 40}, {"head", 0, 60}};
  for (const auto& c : chain) {
    LookAtJointDesc j;
    j.name = c.name;
    j.delay = c.delay;
    j.left = {0, c.yaw, 0, 0};
    j.right = {0, -c.yaw, 0, 0};
    j.up = {-c.yaw / 2, 0, 0, 0};
    j.down = {c.yaw / 2, 0, 0, 0};
    d.joints.push_back(j);
  }
  return d;
}

DirectionDesc Aim() {
  DirectionDesc d;
  d.name = "aim";
  d.aim = "upperarm";
  d.axis = "upperarm";
  d.axisMode = 0;
  d.yawMin = -80, d.yawMax = 80;
  return d;
}

// unsupported kind 3 in front, then look-at, direction, foot and joint
// fixation, and a silently skipped kind 6.
const std::uint8_t* CharacterEntry(IKEntryWriter& w) {
  w.Add(RawDesc{"old", 3});
  w.Add(Look());
  w.Add(Aim());
  w.Add(FootDesc{"footfix", "thigh", "knee", "foot", {1, 0, 0, 0}});
  w.Add(JointFixDesc{"palmfix", "forearm", "palm", true});
  w.Add(RawDesc{"later", 6});
  return w.Finish();
}

TEST(IKInstance, BuildsTheKindsDataCreatesAndReportsUnsupportedOnes) {
  MessageCapture messages;
  Character c;
  IKEntryWriter w("chara", 6);
  IKInstance ik(nullptr, &c.s, nullptr, CharacterEntry(w), &Memory());
  ASSERT_EQ(ik.GetObjectCount(), 4u);
  EXPECT_EQ(ik.GetObject(0)->GetType(), IKDynamics::kLookAtIK);
  EXPECT_EQ(ik.GetObject(1)->GetType(), IKDynamics::kConstraintDirectionIK);
  EXPECT_EQ(ik.GetObject(2)->GetType(), IKDynamics::kFootFixationIK);
  EXPECT_EQ(ik.GetObject(3)->GetType(), IKDynamics::kJointFixationIK);
  EXPECT_EQ(ik.GetObjectOfRecord(0), nullptr);
  EXPECT_EQ(ik.GetObjectOfRecord(1), ik.GetObject(0));
  EXPECT_EQ(ik.GetObjectOfRecord(5), nullptr);
  const std::string all = messages.Joined();
  EXPECT_NE(all.find("物理Resource(chara)中のIKObject(old)はサポートされていません。"), std::string::npos);
  EXPECT_EQ(all.find("later"), std::string::npos);
  EXPECT_EQ(ik.FindIKObject("look"), 1);
  EXPECT_EQ(ik.FindIKObject("missing"), -1);
  EXPECT_EQ(ik.FindLookAtJoint("head"), 2);
  EXPECT_EQ(ik.FindLookAtJoint("hips"), -1);
  EXPECT_GT(ik.GetObjectBlockSize(), 0u);
}

TEST(IKInstance, CollectJointIndicesWalksEveryRecord) {
  Character c;
  IKEntryWriter w("chara", 6);
  IKInstance ik(nullptr, &c.s, nullptr, CharacterEntry(w), &Memory());
  // look-at: anchor, frame, three chain joints; direction: aim, axis;
  // foot: three; joint fixation (kind 8): the root twice; the skipped kind 6
  // record: four fields, all unnamed.
  std::int16_t out[32];
  const std::int32_t n = ik.CollectJointIndices(out);
  ASSERT_EQ(n, ik.CollectJointIndices(nullptr));
  const std::vector<std::int16_t> expected = {static_cast<std::int16_t>(c.head),
                                              static_cast<std::int16_t>(c.hips),
                                              static_cast<std::int16_t>(c.spine),
                                              static_cast<std::int16_t>(c.neck),
                                              static_cast<std::int16_t>(c.head),
                                              static_cast<std::int16_t>(c.upperArm),
                                              static_cast<std::int16_t>(c.upperArm),
                                              static_cast<std::int16_t>(c.thigh),
                                              static_cast<std::int16_t>(c.knee),
                                              static_cast<std::int16_t>(c.foot),
                                              static_cast<std::int16_t>(c.forearm),
                                              static_cast<std::int16_t>(c.forearm),
                                              -1,
                                              -1,
                                              -1,
                                              -1};
  EXPECT_EQ(std::vector<std::int16_t>(out, out + n), expected);
}

TEST(IKInstance, AnEmptyRecordBuildsNothingAndOnlyAdvancesTheWeight) {
  Character c;
  IKEntryWriter w("none", 0);
  IKInstance ik(nullptr, &c.s, nullptr, w.Finish(), &Memory());
  EXPECT_EQ(ik.GetObjectCount(), 0u);
  EXPECT_EQ(ik.CollectJointIndices(nullptr), 0);
  ik.FadeIn(1.0f, Misc::kCurveLinear);
  ik.Step(0.5f);
  EXPECT_NEAR(ik.GetWeight(), 0.5f, 1e-5);
  EXPECT_EQ(c.s.writes, 0);
}

TEST(IKInstance, FadeInRestartsOnceAndAFadeOutReleasesLookAtAtOnceOthersWhenItEnds) {
  Character c;
  IKEntryWriter w("chara", 6);
  IKInstance ik(nullptr, &c.s, nullptr, CharacterEntry(w), &Memory());
  ik.FadeIn(0.0f, Misc::kCurveLinear);
  EXPECT_TRUE(ik.IsEnabled());
  for (int i = 0; i < 3; ++i) ik.Step(kDt);
  auto* foot = static_cast<FootFixationIKObject*>(ik.GetObject(2));
  ASSERT_TRUE(foot->IsActive());
  const Vector captured = foot->targetPosition;
  c.s.joints[c.hips].local.translation = {0, 0.95f, 0, 1};
  ik.FadeIn(0.0f, Misc::kCurveLinear);  // already in: no restart, no new capture
  ik.Step(kDt);
  EXPECT_EQ(foot->targetPosition.y, captured.y);

  ik.FadeOut(1.0f, Misc::kCurveLinear);
  EXPECT_TRUE(ik.GetObject(0)->GetRoutine() ==
              static_cast<IKDynamics::IKObject::Routine>(&LookAtIKObject::Releasing));
  EXPECT_FALSE(ik.GetObject(2)->IsIdle());
  EXPECT_TRUE(ik.IsEnabled());
  for (int i = 0; i < 29; ++i) ik.Step(kDt);
  EXPECT_TRUE(ik.IsEnabled());
  ik.Step(kDt);
  ik.Step(kDt);
  EXPECT_FALSE(ik.IsEnabled());
  EXPECT_TRUE(ik.GetObject(2)->IsIdle());
  EXPECT_TRUE(ik.GetObject(3)->IsIdle());

  ik.FadeIn(0.0f, Misc::kCurveLinear);  // after the fade-out: restart, capture anew
  ik.Step(kDt);
  ik.Step(kDt);
  EXPECT_NE(foot->targetPosition.y, captured.y);
}

TEST(IKInstance, TheSystemSwitchStopsEveryStep) {
  Character c;
  IKEntryWriter w("chara", 6);
  IKInstance ik(nullptr, &c.s, nullptr, CharacterEntry(w), &Memory());
  std::uint32_t flags = IKInstance::kIKStepOff;
  ik.SetSystemFlags(&flags);
  ik.FadeIn(0.0f, Misc::kCurveLinear);
  for (int i = 0; i < 5; ++i) ik.Step(kDt);
  EXPECT_EQ(c.s.writes, 0);
  flags = 0;
  for (int i = 0; i < 5; ++i) ik.Step(kDt);
  EXPECT_GT(c.s.writes, 0);
}

TEST(IKInstance, TargetsReachLookAtAndDirectionObjectsOnly) {
  Character c;
  IKEntryWriter w("feet", 2);
  w.Add(FootDesc{"footfix", "thigh", "knee", "foot", {1, 0, 0, 0}});
  w.Add(JointFixDesc{"palmfix", "forearm", "palm", false});
  IKInstance ik(nullptr, &c.s, nullptr, w.Finish(), &Memory());
  const Vector p{1, 2, 3, 1};
  ik.SetTargetPosition(&p);
  ik.SetTargetSpeed(0.5f);
  EXPECT_EQ(static_cast<FootFixationIKObject*>(ik.GetObject(0))->targetPosition.x, 0.0f);
}

// End to end: a written entry with an unsupported record in front, driven as
// the cut listener drives it (target speed, then position; limits found by
// name), with the skeleton re-animated every frame.
TEST(IKInstance, EndToEndTheHeadTurnsWithLimitedSpeedDelayedJointsFollowAndLimitsReachTheLookAt) {
  MessageCapture messages;
  SeedPhysicsRandom(7);
  Character c;
  IKEntryWriter w("chara", 6);
  IKInstance ik(nullptr, &c.s, nullptr, CharacterEntry(w), &Memory());
  // A target 45 degrees to the left at eye height, and ahead-up-left for the arm.
  const Vector target{3.0f, 1.65f, 3.1f, 1};
  ik.SetTargetSpeed(1.0f);
  ik.SetTargetPosition(&target);
  ik.FadeIn(0.0f, Misc::kCurveLinear);
  auto* look = static_cast<LookAtIKObject*>(ik.GetObjectOfRecord(ik.FindIKObject("look")));
  ASSERT_NE(look, nullptr);

  int firstHead = -1, firstNeck = -1, firstSpine = -1;
  float lastYaw = 0.0f;
  Vector footStart{}, palmStart{};
  for (int frame = 0; frame < 120; ++frame) {
    c.Animate();
    // The hips sink and lean forward over the first second.
    const float u = std::min(frame / 30.0f, 1.0f);
    c.s.joints[c.hips].local.translation = {0, 1.0f - 0.05f * u, 0.03f * u, 1};
    ik.Step(kDt);
    if (frame == 1) palmStart = c.s.WorldPosition(c.palm), footStart = c.s.WorldPosition(c.foot);
    if (firstHead < 0 && !c.Untouched(c.head)) firstHead = frame;
    if (firstNeck < 0 && !c.Untouched(c.neck)) firstNeck = frame;
    if (firstSpine < 0 && !c.Untouched(c.spine)) firstSpine = frame;
    // 90 degrees a second at most: 3 degrees a frame.
    EXPECT_LE(look->yaw - lastYaw, 3.0f * kDegToRad + 1e-5f) << frame;
    lastYaw = look->yaw;
  }
  ASSERT_GE(firstHead, 1);
  EXPECT_EQ(firstNeck, firstHead + 2);
  EXPECT_EQ(firstSpine, firstHead + 5);
  // Looking about 45 degrees left within the 60 degree limit: the braking
  // ellipse and the dead zone stop the angle a little short, and the chain
  // carries exactly that angle.
  EXPECT_NEAR(look->targetYaw, 45.3f * kDegToRad, 0.2f * kDegToRad);
  EXPECT_NEAR(look->yaw, look->targetYaw, 3.0f * kDegToRad);
  EXPECT_NEAR(c.HeadYawDegrees() * kDegToRad, look->yaw, 0.2f * kDegToRad);
  // The foot stayed where it was captured, the palm too.
  EXPECT_LT(Collision::Length3(Collision::Sub(c.s.WorldPosition(c.foot), footStart)), 1e-3f);
  EXPECT_LT(Collision::Length3(Collision::Sub(c.s.WorldPosition(c.palm), palmStart)), 1e-3f);
  // The arm's x axis points at the target.
  const Matrix arm = c.s.World(c.upperArm);
  const Vector toTarget = ClothMath::UnitOrZero(Collision::Sub(target, ClothMath::RowOf(arm, 3)));
  const Vector axis = ClothMath::UnitOrZero(ClothMath::RowOf(arm, 0));
  // Its azimuth is the target's; its elevation is held inside the elliptical
  // limits (the pitch share shrinks with the yaw), so it rises less.
  EXPECT_NEAR(std::atan2(axis.z, axis.x), std::atan2(toTarget.z, toTarget.x), 1.0f * kDegToRad);
  EXPECT_GT(axis.y, 0.0f);
  EXPECT_LT(axis.y, toTarget.y);

  // Narrower limits by record position (the record in front built nothing):
  // the target now lies beyond the left limit, the head stops at the full
  // left pose.
  const Vector narrow{-30, 30, -30, 30};
  ik.SetLookAtLimits(ik.FindIKObject("look"), narrow);
  EXPECT_NEAR(look->limits[LookAtIKObject::kLeft], 30.0f * kDegToRad, 1e-5);
  for (int frame = 0; frame < 60; ++frame) {
    c.Animate();
    ik.Step(kDt);
  }
  EXPECT_NEAR(c.HeadYawDegrees(), 60.0f, 1.5f);

  // New head poses with the listener's blend time: the head turns further
  // over the blend, reaching 80 degrees once it has passed.
  Vector values[8] = {};
  values[4] = {0, 80, 0, 1};   // left
  values[1] = {0, -80, 0, 1};  // right
  ik.SetLookAtJointLimits(ik.FindIKObject("look"), ik.FindLookAtJoint("head"), values, 1.0f / 6.0f);
  c.Animate();
  ik.Step(kDt);
  const float midBlend = c.HeadYawDegrees();
  EXPECT_GT(midBlend, 55.0f);
  EXPECT_LT(midBlend, 78.0f);
  for (int frame = 0; frame < 10; ++frame) {
    c.Animate();
    ik.Step(kDt);
  }
  EXPECT_NEAR(c.HeadYawDegrees(), 80.0f, 1.5f);

  // Reset puts the record's defaults back.
  ik.ResetLookAtLimits(ik.FindIKObject("look"));
  EXPECT_NEAR(look->limits[LookAtIKObject::kLeft], 60.0f * kDegToRad, 1e-5);
  for (const auto& j : c.s.joints) {
    EXPECT_TRUE(ClothMath::IsFinite(j.local.rotation));
    EXPECT_TRUE(ClothMath::IsFinite(j.local.translation));
  }
}

TEST(IKInstance, ARebuildKeepsEveryUserReferenceByRecord) {
  Character c;
  IKEntryWriter w("chara", 6);
  IKInstance ik(nullptr, &c.s, nullptr, CharacterEntry(w), &Memory());
  int marks[4];
  for (std::size_t i = 0; i < ik.GetObjectCount(); ++i) ik.GetObject(i)->SetUserReference(&marks[i]);
  const std::size_t block = ik.GetObjectBlockSize();
  ik.FadeIn(0.0f, Misc::kCurveLinear);
  ik.Advance(1.0f);
  EXPECT_TRUE(ik.IsEnabled());
  EXPECT_EQ(ik.GetObjectBlockSize(), block);
  for (std::size_t i = 0; i < ik.GetObjectCount(); ++i)
    EXPECT_EQ(ik.GetObject(i)->GetUserReference(), &marks[i]);
  // A faded-out entry stays out after the rebuild.
  ik.FadeOut(0.0f, Misc::kCurveLinear);
  ik.Advance(0.0f);
  EXPECT_FALSE(ik.IsEnabled());
}

TEST(IKInstance, TheFactoryMakesAnIkSubInstance) {
  Character c;
  IKEntryWriter w("chara", 6);
  Misc::BaseInstance* sub =
      CreateIKInstance(nullptr, &c.s, nullptr, CharacterEntry(w), &Memory(), nullptr, nullptr);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetKind(), Misc::kIkInstance);
  delete sub;
}

TEST(IKInstance, TheSystemsFactoryFormBuildsOverTheOwnersSkeleton) {
  Character c;
  IKEntryWriter w("chara", 6);
  PhysicsInstance owner(nullptr);
  owner.SetJointProxy(&c.s);
  const std::uint8_t* record = CharacterEntry(w);
  Misc::BaseInstance* sub = CreateIKSubInstance(owner, record, 0, &Memory(), nullptr, nullptr);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(static_cast<IKInstance*>(sub)->GetObjectCount(), 4u);
  EXPECT_EQ(sub->GetOwner(), &owner);
  delete sub;
}

// Registered with the world's physics system, an IK entry of an instance
// gets an IK sub-instance that reads the world's step switch.
// Stand-alone lists, one empty slot among them and one over a borrowed
// buffer: every list is destroyed (the sanitizer sees any left), no borrowed
// storage is freed, every slot ends null and the array is released.
TEST(IKObjectList, ClearingTheSystemsListsDestroysEachAndReleasesTheArray) {
  Character c;
  LookAtIKObject look;
  IKDynamics::IKObject* borrowedSlots[2] = {};
  Base::BaseArray<IKDynamics::IKObjectList*> lists;
  ASSERT_TRUE(lists.Reserve(3));
  auto* own = new IKDynamics::IKObjectList(&c.s);
  own->Add(&look);
  auto* borrowed = new IKDynamics::IKObjectList(&c.s);
  borrowed->Objects().Borrow(borrowedSlots, 0, 2);
  borrowed->Add(&look);
  lists.PushBack(own);
  lists.PushBack(nullptr);
  lists.PushBack(borrowed);
  EXPECT_EQ(borrowedSlots[0], &look) << "the borrowed buffer holds the object";
  IKDynamics::ClearIKObjectLists(lists);
  EXPECT_EQ(lists.Size(), 0u);
  EXPECT_EQ(borrowedSlots[0], &look) << "a borrowed buffer is left as it was";
}

TEST(IKInstance, TheWorldMakesIkEntriesOnceRegistered) {
  Character c;
  IKEntryWriter w("chara", 6);
  WorldPhysics world;
  RegisterIKInstances(world);
  PhysicsInstance owner(&world);
  owner.SetJointProxy(&c.s);
  const std::int32_t entry = owner.AddEntry(CharacterEntry(w), &Memory(), nullptr, true);
  ASSERT_GE(entry, 0);
  auto* ik = dynamic_cast<Misc::IKSubInstance*>(owner.GetSubInstance(entry));
  ASSERT_NE(ik, nullptr);
  EXPECT_EQ(ik->GetKind(), Misc::kIkInstance);
  EXPECT_GE(ik->FindIKObject("nobody"), -1);
  owner.Step(1.0f / 60.0f);
}

// The scene double: records the query and answers one hit.
class SceneDouble : public IKRayScene {
 public:
  IKDynamics::IKRayHit& Raycast(IKDynamics::IKRayHit& out, const Vector ray[2], std::uint32_t groupMask,
                                float maxDistance) const override {
    origin = ray[0], direction = ray[1], mask = groupMask, distance = maxDistance;
    out = IKDynamics::IKRayHit{};
    out.position = {1, 0, 2, 1};
    out.distance = 0.5f;
    return out;
  }
  mutable Vector origin{}, direction{};
  mutable std::uint32_t mask = 0;
  mutable float distance = 0;
};

TEST(DefaultIKRaycast, CastsAPointAndADirectionWithMaskSixAndACappedLength) {
  SceneDouble scene;
  DefaultIKRaycast caster(&scene);
  const Vector origin{1, 2, 3, 7}, direction{0, -1, 0, 5};
  const IKDynamics::IKRayRequester requester{nullptr, 1};
  IKDynamics::IKRayHit hit;
  caster.Cast(hit, &requester, &origin, &direction, 2e10f);
  EXPECT_EQ(scene.origin.w, 1.0f);
  EXPECT_EQ(scene.direction.w, 0.0f);
  EXPECT_EQ(scene.mask, 6u);
  EXPECT_EQ(scene.distance, 1e10f);
  EXPECT_EQ(hit.distance, 0.5f);
  caster.Cast(hit, &requester, &origin, &direction, 1.5f);
  EXPECT_EQ(scene.distance, 1.5f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Controller::IK
