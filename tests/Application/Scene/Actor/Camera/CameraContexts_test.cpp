// The camera contexts under scripted stick input and a collision double,
// against tables of the eye and look-at each must produce.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Camera/CameraActorContextCharaCreate.h"
#include "Application/Scene/Actor/Camera/CameraActorContextCharaSelect.h"
#include "Application/Scene/Actor/Camera/CameraActorContextFPS.h"
#include "Application/Scene/Actor/Camera/CameraActorContextFPS_Lock.h"
#include "Application/Scene/Actor/Camera/CameraActorContextTPS.h"
#include "Application/Scene/Actor/Camera/CameraActorContextTPS_Lock.h"
#include "Application/Scene/Actor/Camera/CameraContextSet.h"
#include "CameraDoubles.h"

namespace Application::Scene::Actor::Camera {
namespace {

using Testing::CameraHostDouble;
using Testing::CharacterDouble;
using Testing::P;
using Testing::Wall;

constexpr float kTolerance = 1e-4f;
constexpr float kPi = 3.14159265f;

void ExpectPoint(const Vector& actual, const Vector& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what << " x";
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what << " y";
  EXPECT_NEAR(actual.z, expected.z, kTolerance) << what << " z";
}

// ---- character selection ----------------------------------------------------

struct GlideCase {
  const char* name;
  float speed;
  std::vector<float> frames;
  float expectedX;
};

TEST(CameraActorContextCharaSelectTest, GlidesAtMostAtItsSpeed) {
  const GlideCase cases[] = {
      {"one unit per frame caps the 30 % step", 1.0f, {1.0f, 1.0f}, 2.0f},
      {"fast glide takes 30 % then 60 % of the rest", 100.0f, {1.0f, 2.0f}, 7.2f},
      {"a long frame reaches the target", 100.0f, {4.0f}, 10.0f},
  };
  for (const GlideCase& c : cases) {
    CameraHostDouble camera;
    CameraActorContextCharaSelect context;
    context.SetTargets(P(10, 0, 0), P(10, 0, 0), c.speed, c.speed);
    for (float f : c.frames) context.Update(camera, f);
    ExpectPoint(camera.input.desiredEye, P(c.expectedX, 0, 0), c.name);
    ExpectPoint(camera.input.desiredLookAt, P(c.expectedX, 0, 0), c.name);
  }
}

// Speed 0 puts the points on their targets at once; the frames after that
// must leave them there (a step of zero length has no direction).
TEST(CameraActorContextCharaSelectTest, SpeedZeroJumpsAndStaysExactlyOnTheTargets) {
  CameraHostDouble camera;
  CameraActorContextCharaSelect context;
  context.SetTargets(P(1, 2, 3), P(4, 5, 6), 0.0f, 0.0f);
  for (int frame = 0; frame < 3; ++frame) {
    context.Update(camera, 1.0f);
    EXPECT_EQ(camera.input.desiredEye.x, 1.0f);
    EXPECT_EQ(camera.input.desiredEye.y, 2.0f);
    EXPECT_EQ(camera.input.desiredEye.z, 3.0f);
    EXPECT_EQ(camera.input.desiredLookAt.z, 6.0f);
    EXPECT_FALSE(std::isnan(camera.input.desiredEye.w));
  }
}

// ---- character creation -----------------------------------------------------

class CharaCreateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    character.bodyBase = 1.0f;
    camera.target = &character;
    context.SetTargetActorId(camera.findId);
  }
  CameraHostDouble camera;
  CharacterDouble character;
  CameraActorContextCharaCreate context;
};

TEST_F(CharaCreateTest, BodyDistanceEightIsClampedToFiveOnTheFirstUpdate) {
  context.Reset(camera);
  EXPECT_FLOAT_EQ(context.GetCurrentDistance(), 8.0f);
  EXPECT_NEAR(context.GetYawDegrees(), 180.0f, kTolerance);
  context.Update(camera, 2.0f);
  EXPECT_FLOAT_EQ(context.GetTargetDistance(), 5.0f);
  EXPECT_FLOAT_EQ(context.GetCurrentDistance(), 5.0f);
  // Behind a character facing +z at yaw 180: the eye is on the +z side.
  ExpectPoint(camera.input.desiredLookAt, P(0, 1, 0), "look-at");
  ExpectPoint(camera.input.desiredEye, P(0, 1, 5), "eye");
}

struct CreateInputCase {
  const char* name;
  std::int32_t horizontal;
  std::int32_t zoom;
  std::uint8_t buttons;
  float frames;
  float startYaw;  // character yaw in degrees; the context starts at +180
  float expectedYaw;
  float expectedTargetDistance;
};

TEST_F(CharaCreateTest, StickTurnsAndZoomInputsMoveTheOrbit) {
  const CreateInputCase cases[] = {
      {"full right for one frame", 100, 0, 0, 1.0f, 0.0f, 182.8f, 5.0f},
      {"half left for two frames (frames enter twice)", -50, 0, 0, 2.0f, 0.0f, 174.4f, 5.0f},
      {"wraps past 360", 100, 0, 0, 1.0f, 179.0f, 1.8f, 5.0f},
      {"wheel in", 0, -2000, 0, 1.0f, 0.0f, 180.0f, 4.0f},
      {"zoom-in button", 0, 0, CameraInput::kZoomIn, 2.0f, 0.0f, 180.0f, 4.8f},
      {"zoom-out button stops at 5", 0, 0, CameraInput::kZoomOut, 2.0f, 0.0f, 180.0f, 5.0f},
      {"wheel in far stops at 1", 0, -20000, 0, 1.0f, 0.0f, 180.0f, 1.0f},
  };
  for (const CreateInputCase& c : cases) {
    CameraActorContextCharaCreate fresh;
    fresh.SetTargetActorId(camera.findId);
    fresh.SetBodyDistance(5.0f);
    character.yaw = c.startYaw * kPi / 180.0f;
    fresh.Reset(camera);
    camera.input.horizontalAxis = c.horizontal;
    camera.input.zoomAxis = c.zoom;
    camera.input.buttons = c.buttons;
    fresh.Update(camera, c.frames);
    EXPECT_NEAR(fresh.GetYawDegrees(), c.expectedYaw, 1e-3f) << c.name;
    EXPECT_NEAR(fresh.GetTargetDistance(), c.expectedTargetDistance, kTolerance) << c.name;
  }
}

TEST_F(CharaCreateTest, FaceFocusOrbitsTheFacePointAtTheFaceDistance) {
  context.SetFaceDistance(1.5f);
  context.Reset(camera);
  context.FocusFace(camera);
  EXPECT_EQ(context.GetFocus(), CameraActorContextCharaCreate::kFace);
  for (int i = 0; i < 200; ++i) context.Update(camera, 1.0f);
  ExpectPoint(camera.input.desiredLookAt, P(0, 1.5f, 0), "look-at");
  ExpectPoint(camera.input.desiredEye, P(0, 1.5f, 1.5f), "eye");
}

TEST_F(CharaCreateTest, NothingHappensWithoutTheCharacter) {
  context.SetTargetActorId(0xC1000002u);
  camera.input.desiredEye = P(7, 7, 7);
  context.Reset(camera);
  context.Update(camera, 1.0f);
  ExpectPoint(camera.input.desiredEye, P(7, 7, 7), "untouched");
}

// ---- first person -----------------------------------------------------------

struct FirstPersonCase {
  const char* name;
  std::int32_t horizontal;
  std::int32_t vertical;
  std::uint8_t buttons;
  Vector forward;  // head to look-at
};

TEST(CameraActorContextFPSTest, StickLooksAroundFromTheHead) {
  const float c80 = std::cos(80 * kPi / 180), s80 = std::sin(80 * kPi / 180);
  const float c110 = std::cos(110 * kPi / 180), s110 = std::sin(110 * kPi / 180);
  const FirstPersonCase cases[] = {
      {"released stick looks along the yaw", 0, 0, 0, Vector{0, 0, 1, 0}},
      {"full up pitches 80 degrees down", 0, 100, 0, Vector{0, -s80, c80, 0}},
      {"inverted vertical pitches up", 0, 100, CameraInput::kInvertVerticalFirstPerson,
       Vector{0, s80, c80, 0}},
      {"full right turns 110 degrees", 100, 0, 0, Vector{-s110, 0, c110, 0}},
      {"inverted horizontal turns the other way", 100, 0, CameraInput::kInvertHorizontalFirstPerson,
       Vector{s110, 0, c110, 0}},
  };
  for (const FirstPersonCase& c : cases) {
    CameraHostDouble camera;
    CharacterDouble character;
    character.takesYaw = true;
    camera.target = &character;
    CameraActorContextFPS context;
    context.OnEnter(camera, 0);
    camera.input.horizontalAxis = c.horizontal;
    camera.input.verticalAxis = c.vertical;
    camera.input.buttons = c.buttons;
    context.Update(camera, 4.0f);  // the 25 % spring reaches the stick at once
    const Vector head = P(0, 1.6f, 0);
    ExpectPoint(camera.input.desiredLookAt,
                P(head.x + c.forward.x, head.y + c.forward.y, head.z + c.forward.z), c.name);
    ExpectPoint(camera.input.desiredEye,
                P(head.x - 0.21f * c.forward.x, head.y - 0.21f * c.forward.y, head.z - 0.21f * c.forward.z),
                c.name);
  }
}

TEST(CameraActorContextFPSTest, TurnInputTurnsTheCharacterAndWraps) {
  CameraHostDouble camera;
  CharacterDouble character;
  camera.target = &character;
  CameraActorContextFPS context;
  character.yaw = 3.0f;
  context.Reset(camera);
  character.turnInput = -1000;
  context.Update(camera, 1.0f);
  EXPECT_NEAR(context.GetYaw(), 3.8f - 2 * kPi, kTolerance);
  ASSERT_EQ(character.headings.size(), 1u);
  EXPECT_FLOAT_EQ(character.headings[0], context.GetYaw());
  float heading = 0.0f;
  context.OverrideHeading(&heading);
  EXPECT_FLOAT_EQ(heading, context.GetYaw());
}

TEST(CameraActorContextFPSTest, ZoomButtonsMoveTheFirstPersonZoomWithinZeroToOne) {
  CameraHostDouble camera;
  CharacterDouble character;
  camera.target = &character;
  CameraActorContextFPS context;
  camera.input.buttons = CameraInput::kZoomIn;
  context.Update(camera, 9.0f);
  EXPECT_NEAR(camera.input.firstPersonZoom, 0.8f, kTolerance);
  context.Update(camera, 90.0f);
  EXPECT_EQ(camera.input.firstPersonZoom, 0.0f);
}

TEST(CameraActorContextFPSLockTest, LooksAtTheLockOnPointOffsetByTheStick) {
  const float c80 = std::cos(80 * kPi / 180), s80 = std::sin(80 * kPi / 180);
  const float c110 = std::cos(110 * kPi / 180), s110 = std::sin(110 * kPi / 180);
  const FirstPersonCase cases[] = {
      {"released stick looks at the target", 0, 0, 0, Vector{0, 0, 1, 0}},
      {"full up pitches 80 degrees down", 0, 100, 0, Vector{0, -s80, c80, 0}},
      {"full right turns 110 degrees", 100, 0, 0, Vector{-s110, 0, c110, 0}},
  };
  for (const FirstPersonCase& c : cases) {
    CameraHostDouble camera;
    CharacterDouble character, target;
    target.position = P(0, 0, 10);
    target.lockOnOffset = P(0, 1.6f, 0);
    camera.target = &character;
    camera.lockOn = &target;
    CameraActorContextFPS_Lock context;
    context.OnEnter(camera, 0);
    camera.input.horizontalAxis = c.horizontal;
    camera.input.verticalAxis = c.vertical;
    context.Update(camera, 4.0f);
    ExpectPoint(camera.input.desiredEye, P(0, 1.6f, 0), c.name);
    ExpectPoint(camera.input.desiredLookAt, P(c.forward.x, 1.6f + c.forward.y, c.forward.z), c.name);
  }
}

// ---- third person -----------------------------------------------------------

class ThirdPersonTest : public ::testing::Test {
 protected:
  void SetUp() override { camera.target = &character; }
  CameraHostDouble camera;
  CharacterDouble character;
  CameraActorContextTPS context;
};

TEST_F(ThirdPersonTest, StartsBehindTheCharacterAtDistanceFourAndHeightHalf) {
  context.Update(camera, 1.0f);
  ExpectPoint(context.GetDesiredEye(), P(0, 1.5f, -4), "desired eye");
  ExpectPoint(camera.input.desiredEye, P(0, 1.5f, -4), "camera eye");
  ExpectPoint(camera.input.desiredLookAt, P(0, 1, 0), "camera look-at");
  EXPECT_FLOAT_EQ(context.GetDistance(), 4.0f);
  EXPECT_NEAR(context.GetLookHeight(), (4.0f - 1.8f) / 4.2f, kTolerance);
}

TEST_F(ThirdPersonTest, AJumpOfMoreThanThreeResetsBehindTheCharacter) {
  context.Update(camera, 1.0f);
  character.position = P(10, 0, 0);
  character.yaw = kPi / 2;  // facing +x
  context.Update(camera, 1.0f);
  ExpectPoint(camera.input.desiredEye, P(6, 1.5f, 0), "eye behind");
  ExpectPoint(camera.input.desiredLookAt, P(10, 1, 0), "look-at");
  EXPECT_FLOAT_EQ(context.GetDistance(), 4.0f);
  EXPECT_FLOAT_EQ(context.GetHeight(), 0.5f);
}

struct FollowCase {
  const char* name;
  std::vector<Wall> walls;
  std::int32_t horizontal;
  std::int32_t vertical;
  std::uint8_t buttons;
  Vector eye;
  float distance;
  float height;
};

TEST_F(ThirdPersonTest, FollowStepUnderInputAndCollision) {
  const float turn = 0.05f;
  const FollowCase cases[] = {
      {"no input, nothing in the way", {}, 0, 0, 0, P(0, 1.5f, -4), 4.0f, 0.5f},
      {"full right turns 0.05 rad",
       {},
       100,
       0,
       0,
       P(-4 * std::sin(turn), 1.5f, -4 * std::cos(turn)),
       4.0f,
       0.5f},
      {"full up lowers the height", {}, 0, 100, 0, P(0, 1.35f, -4), 4.0f, 0.35f},
      {"inverted vertical raises it",
       {},
       0,
       100,
       CameraInput::kInvertVerticalThirdPerson,
       P(0, 1.65f, -4),
       4.0f,
       0.65f},
      {"zoom out sets distance 6, held to the maximum 4",
       {},
       0,
       0,
       CameraInput::kZoomOut,
       P(0, 1.5f, -4),
       4.0f,
       0.5f},
      {"a wall between look-at and eye pulls the eye in front of it",
       {Wall{2, -2.0f, {-5, -5}, {5, 5}}},
       0,
       0,
       0,
       P(0, 1.212795f, -1.702315f),
       1.702315f,
       0.212795f},
      {"ground under the eye lifts it 0.3 above the hit",
       {Wall{1, 1.3f, {-5, -10}, {5, -3}}},
       0,
       0,
       0,
       P(0, 1.6f, -4),
       4.0f,
       0.6f},
  };
  for (const FollowCase& c : cases) {
    CameraHostDouble host;
    CharacterDouble chara;
    host.target = &chara;
    CameraActorContextTPS tps;
    tps.Reset(host);
    host.walls = c.walls;
    host.input.horizontalAxis = c.horizontal;
    host.input.verticalAxis = c.vertical;
    host.input.buttons = c.buttons;
    tps.Update(host, 1.0f);
    ExpectPoint(tps.GetDesiredEye(), c.eye, c.name);
    EXPECT_NEAR(tps.GetDistance(), c.distance, kTolerance) << c.name;
    EXPECT_NEAR(tps.GetHeight(), c.height, kTolerance) << c.name;
    ExpectPoint(tps.GetDesiredLookAt(), P(0, 1, 0), c.name);
  }
}

TEST_F(ThirdPersonTest, PassingThroughTheCameraPullsInWithoutCollisionTests) {
  context.Update(camera, 1.0f);
  camera.input.maximumDistance = 2.0f;
  context.Update(camera, 1.0f);
  ExpectPoint(context.GetDesiredEye(), P(0, 1.5f, -2), "closer eye");
  // A wall that every collision query would hit.
  camera.walls = {Wall{1, 1.4f, {-5, -5}, {5, 5}}, Wall{2, -2.55f, {-5, -5}, {5, 5}}};
  const int segments = camera.segmentQueries, sweeps = camera.sweepQueries;
  character.position = P(0, 0, -2.5f);
  context.Update(camera, 1.0f);
  EXPECT_FLOAT_EQ(context.GetDistance(), 0.1f);
  ExpectPoint(context.GetDesiredEye(), P(0, 1.5f, -2.6f), "pulled in");
  ExpectPoint(context.GetDirection(), Vector{0, 0, -1, 0}, "old direction kept");
  EXPECT_EQ(camera.segmentQueries, segments);
  EXPECT_EQ(camera.sweepQueries, sweeps);
}

TEST_F(ThirdPersonTest, FollowRunsUntilAHitAfterMovementClearsSettled) {
  context.Update(camera, 1.0f);
  int queries = camera.segmentQueries;
  context.Update(camera, 1.0f);  // stationary, no input: still follows
  EXPECT_GT(camera.segmentQueries, queries);
  character.position = P(0, 0, 0.01f);
  context.Update(camera, 1.0f);  // moved: has moved is set after this frame
  camera.walls = {Wall{2, -2.0f, {-5, -5}, {5, 5}}};
  context.Update(camera, 1.0f);  // the hit clears settled
  EXPECT_FALSE(context.IsSettled());
  queries = camera.segmentQueries;
  context.Update(camera, 1.0f);
  EXPECT_EQ(camera.segmentQueries, queries) << "a settled camera without input stops following";
  camera.input.horizontalAxis = 10;
  context.Update(camera, 1.0f);
  EXPECT_GT(camera.segmentQueries, queries) << "input wakes it";
}

TEST_F(ThirdPersonTest, WithoutACharacterTheCameraStaysWhereItIs) {
  camera.target = nullptr;
  camera.input.desiredEye = P(1, 2, 3);
  camera.input.desiredLookAt = P(1, 1, 0);
  context.Update(camera, 1.0f);
  ExpectPoint(camera.input.desiredEye, P(1, 2, 3), "eye");
  ExpectPoint(camera.input.desiredLookAt, P(1, 1, 0), "look-at");
  EXPECT_TRUE(context.IsSettled());
}

TEST_F(ThirdPersonTest, EnteringFromTheLockModeCarriesTheViewOver) {
  camera.input.desiredEye = P(3, 2, -3);
  context.OnEnter(camera, 2);
  EXPECT_FLOAT_EQ(context.GetDistance(), 4.0f);
  EXPECT_FLOAT_EQ(context.GetMinimumHeight(), -2.0f);
  const float r = std::sqrt(18.0f);
  ExpectPoint(context.GetDirection(), Vector{3 / r, 0, -3 / r, 0}, "direction toward the old eye");
}

// ---- third-person lock-on ---------------------------------------------------

class LockOnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target.position = P(0, 0, 10);
    target.lockOnOffset = P(0, 1, 0);
    camera.target = &character;
    camera.lockOn = &target;
    camera.input.desiredEye = P(0, 2, -3);
  }
  CameraHostDouble camera;
  CharacterDouble character, target;
  CameraActorContextTPS_Lock context;
};

TEST_F(LockOnTest, ResetLooksThirtyPercentTowardTheOwnHead) {
  context.Reset(camera);
  ExpectPoint(context.LookPoint(), P(0, 1.18f, 7), "look point");
  ExpectPoint(context.GetDesiredLookAt(), P(0, 1.18f, 7), "look-at");
  EXPECT_FLOAT_EQ(context.GetDistance(), 3.0f);
  float heading = 1.0f;
  context.OverrideHeading(&heading);
  EXPECT_NEAR(heading, 0.0f, kTolerance);
}

struct YawCase {
  const char* name;
  std::int32_t horizontal;
  float bound;
  float rest;
};

TEST_F(LockOnTest, YawOffsetStaysWithin120DegreesAndSettlesAt10) {
  const YawCase cases[] = {{"right", 100, 2.0943952f, 0.17453294f},
                           {"left", -100, -2.0943952f, -0.17453294f}};
  for (const YawCase& c : cases) {
    CameraActorContextTPS_Lock lock;
    camera.input.horizontalAxis = c.horizontal;
    for (int i = 0; i < 40; ++i) {
      lock.Update(camera, 1.0f);
      EXPECT_LE(std::fabs(lock.GetYawOffset()), 2.0943952f) << c.name;
    }
    EXPECT_FLOAT_EQ(lock.GetYawOffset(), c.bound) << c.name;
    camera.input.horizontalAxis = 0;
    for (int i = 0; i < 200; ++i) lock.Update(camera, 1.0f);
    EXPECT_NEAR(lock.GetYawOffset(), c.rest, kTolerance) << c.name;
    EXPECT_GT(std::fabs(lock.GetYawOffset()), 0.17f) << c.name << ": settles at 10 degrees, not 0";
  }
}

// The buttons act only in frames that step, which the stick keeps doing.
TEST_F(LockOnTest, ZoomButtonsKeepTheDistanceWithinThreeToSix) {
  context.Reset(camera);
  camera.input.horizontalAxis = 1;
  camera.input.buttons = CameraInput::kZoomOut;
  for (int i = 0; i < 50; ++i) context.Update(camera, 1.0f);
  EXPECT_FLOAT_EQ(context.GetDistance(), 6.0f);
  camera.input.buttons = CameraInput::kZoomIn;
  for (int i = 0; i < 50; ++i) context.Update(camera, 1.0f);
  EXPECT_FLOAT_EQ(context.GetDistance(), 3.0f);
}

TEST_F(LockOnTest, TheBodySweepKeepsTheEyeInFrontOfAWall) {
  context.Reset(camera);
  camera.walls = {Wall{2, -1.0f, {-20, -20}, {20, 20}}};
  camera.input.horizontalAxis = 50;
  context.Update(camera, 1.0f);
  EXPECT_GE(context.GetDesiredEye().z, -1.0f + 0.25f - kTolerance);
  EXPECT_GT(camera.sweepQueries, 0);
}

TEST(CameraContextSetTest, HoldsTheSixModesInOrder) {
  CameraContextSet set;
  EXPECT_NE(dynamic_cast<CameraActorContextTPS*>(set.Get(0)), nullptr);
  EXPECT_NE(dynamic_cast<CameraActorContextFPS*>(set.Get(1)), nullptr);
  EXPECT_NE(dynamic_cast<CameraActorContextTPS_Lock*>(set.Get(2)), nullptr);
  EXPECT_NE(dynamic_cast<CameraActorContextFPS_Lock*>(set.Get(3)), nullptr);
  EXPECT_EQ(set.Get(4), &set.GetCharaSelect());
  EXPECT_EQ(set.Get(5), &set.GetCharaCreate());
  EXPECT_EQ(set.Get(6), nullptr);
  EXPECT_EQ(set.Get(-1), nullptr);
}

}  // namespace
}  // namespace Application::Scene::Actor::Camera
