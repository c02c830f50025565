// Characters' bodies: radii from the 'cibb' record, the character hit query
// against distances and gaps worked out in double precision, and what the
// move controller makes of its target actor: the side class, the auto-turn,
// keeping its distance and standing still after touching another character;
// the camera points by main status and the character's rotation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Application/Scene/Actor/CameraActor/CameraActorCreators.h"
#include "Application/Scene/Actor/Chara/Cib/CibCodes.h"
#include "Application/Scene/Actor/Chara/Core/CharaBodyHit.h"
#include "Application/Scene/Actor/Chara/Core/CharaMoveController.h"
#include "Application/Scene/Actor/Chara/Core/CharaStatusHost.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/src/Dw/SceneGraph/FakeHandle.h"
#include "tools/CharaData/CharaDataFiles.h"

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

namespace CharaTest = Application::Scene::Actor::Chara::CharaTest;

namespace {

namespace Chara = Application::Scene::Actor::Chara;
namespace Cib = Chara::Cib;
namespace CharaFiles = CharaDataFiles;
namespace SceneGraph = YORB::Ulka::Engine::Dw::SceneGraph;
using Chara::Core::CharaBodyHit;
using Chara::Core::CharaMoveController;
using CharaTest::CharaActor;
using CharaTest::Vector;
using SceneGraph::Resource::DefaultResourceNode;

constexpr std::uint32_t kPlayer = 0x10000001;
constexpr std::uint32_t kOther = 0x10000002;
constexpr std::uint32_t kThird = 0x10000003;

// Several characters in one container; each can be given a 'cibb' record
// with a body radius (tenths of a unit) and hit-point radii.
struct Crowd {
  Crowd() {
    Chara::Core::RegisterCharaActorCreator(container.GetFactory());
    for (std::uint32_t id : {kPlayer, kOther, kThird}) {
      auto* chara = dynamic_cast<CharaActor*>(container.CreateActorWithId(
          CharaTest::TalmereActorFactory::kCharacter, id, ("c" + std::to_string(id & 0xF)).c_str()));
      chara->SetEventSink(&sink);
      characters.push_back(chara);
    }
    container.OnScenePacket(CharaTest::TalmereActorContainer::kPacketFocus, kPlayer, nullptr, 0);
  }
  CharaActor& Player() { return *characters[0]; }
  CharaActor& Other() { return *characters[1]; }
  CharaActor& Third() { return *characters[2]; }

  void GiveBody(CharaActor& chara, std::uint8_t bodyTenths, std::uint8_t hitPoint0Tenths = 0) {
    CharaFiles::BodyRecord body;
    body.bodyRadius = bodyTenths;
    body.hitPointRadii[0] = hitPoint0Tenths;
    CharaFiles::Bytes bytes = CharaFiles::WriteCibb(body);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    handles.push_back(std::make_unique<SceneGraphTest::FakeHandle>(std::move(bytes)));
    auto* node = new DefaultResourceNode("c001", Cib::kTypeCibb, handles.back().get(), size);
    chara.GetResourceRoot()->AddChild(SceneGraph::Held<SceneGraph::DagNode>(node));
    chara.OnModelReady();
  }
  static void Place(CharaActor& chara, float x, float z) { chara.GetMove().SetPosition({x, 0.0f, z, 1.0f}); }

  // The handles outlive the characters that hold nodes over them.
  std::vector<std::unique_ptr<SceneGraphTest::FakeHandle>> handles;
  CharaTest::RecordingSink sink;
  CharaTest::TalmereActorContainer container;
  std::vector<CharaActor*> characters;
};

std::uint64_t Key(std::uint32_t id, std::uint32_t part) {
  return (static_cast<std::uint64_t>(id) << 32) | part;
}

TEST(CharaBodyHit, RadiiComeFromTheBodyRecordScaledByHeight) {
  Crowd crowd;
  EXPECT_EQ(crowd.Other().GetBodyRadius(), 0.0f) << "no record";
  crowd.GiveBody(crowd.Other(), 5, 3);
  EXPECT_FLOAT_EQ(crowd.Other().GetBodyRadius(), 0.5f);
  EXPECT_FLOAT_EQ(crowd.Other().GetHitPointRadius(0), 0.3f);
  crowd.Other().SetScale({1.0f, 2.0f, 1.0f, 1.0f});
  EXPECT_FLOAT_EQ(crowd.Other().GetBodyRadius(), 1.0f);
  EXPECT_FLOAT_EQ(crowd.Other().GetHitPointRadius(0), 0.6f);
  EXPECT_EQ(crowd.Other().GetHitPointRadius(8), 0.0f);
}

// The query from the player's position with the margin 0.3: every case is
// decided by the double-precision gap d - (r + s) < 0, the smaller gap
// winning.
TEST(CharaBodyHit, TheNearestOverlappingBodyOfAnotherCharacterIsTheHit) {
  struct Case {
    const char* name;
    float otherX, thirdX;         // on the x axis, the player at 0
    std::uint8_t otherR, thirdR;  // tenths
    bool otherIsTarget;
  };
  const Case cases[] = {
      {"nobody within reach", 2.0f, -3.0f, 5, 5, false},
      {"the other's body reached", 0.7f, -3.0f, 5, 5, false},
      {"just beyond body and margin", 0.81f, -3.0f, 5, 5, false},
      {"both reached, the deeper overlap wins", 0.5f, -0.3f, 5, 5, false},
      {"both reached, the larger body wins", 0.6f, -0.6f, 5, 9, false},
      {"the target is left to the distance rule", 0.5f, -3.0f, 5, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Crowd crowd;
    crowd.GiveBody(crowd.Other(), c.otherR);
    crowd.GiveBody(crowd.Third(), c.thirdR);
    Crowd::Place(crowd.Player(), 0.0f, 0.0f);
    Crowd::Place(crowd.Other(), c.otherX, 0.0f);
    Crowd::Place(crowd.Third(), c.thirdX, 0.0f);

    double best = std::numeric_limits<double>::max();
    std::uint64_t expected = 0;
    const struct {
      std::uint32_t id;
      double x, r;
      bool skipped;
    } parts[] = {{kOther, c.otherX, c.otherR / 10.0, c.otherIsTarget},
                 {kThird, c.thirdX, c.thirdR / 10.0, false}};
    for (const auto& p : parts) {
      const double gap = std::abs(p.x) - (p.r + 0.3);
      if (!p.skipped && gap < 0.0 && gap < best) {
        best = gap;
        expected = Key(p.id, CharaBodyHit::kBodyPart);
      }
    }
    const Application::Scene::Actor::TalmereActor* target = c.otherIsTarget ? &crowd.Other() : nullptr;
    EXPECT_EQ(Chara::Core::FindCharacterHit(crowd.Player(), target, 0.3f), expected);
  }
}

TEST(CharaBodyHit, AHitPointTheModelLacksIsSkippedWhateverItsRadius) {
  Crowd crowd;
  // No body radius, a large hit point 0, but no model to give it a locator.
  crowd.GiveBody(crowd.Other(), 0, 50);
  Crowd::Place(crowd.Player(), 0.0f, 0.0f);
  Crowd::Place(crowd.Other(), 0.1f, 0.0f);
  ASSERT_EQ(crowd.Other().GetHitPoints()[0], Chara::Core::CharaHierarchyController::kMissing);
  EXPECT_EQ(Chara::Core::FindCharacterHit(crowd.Player(), nullptr, 0.3f), 0u);
  float best = 0.0f;
  CharaBodyHit hit;
  crowd.Other().HitTest({0.0f, 0.0f, 0.0f, 1.0f}, 0.3f, best, hit);
  EXPECT_EQ(hit.chara, nullptr);
}

// Side classes by the angle from the walking direction to the target,
// worked out from degrees in double precision.
TEST(CharaMoveTarget, SideClassesByTheUnsignedDifference) {
  const struct {
    const char* name;
    double degrees;
    std::int32_t side;
  } cases[] = {
      {"ahead", 0.0, Chara::Motion::kTargetAhead},
      {"44 degrees", 44.0, Chara::Motion::kTargetAhead},
      {"45 degrees", 45.0, Chara::Motion::kTargetAtPlus90},
      {"134 degrees", 134.0, Chara::Motion::kTargetAtPlus90},
      {"135 degrees", 135.0, Chara::Motion::kTargetBehind},
      {"224 degrees", 224.0, Chara::Motion::kTargetBehind},
      {"225 degrees", 225.0, Chara::Motion::kTargetAtMinus90},
      {"314 degrees", 314.0, Chara::Motion::kTargetAtMinus90},
      {"315 degrees", 315.0, Chara::Motion::kTargetAhead},
      {"-10 degrees", -10.0, Chara::Motion::kTargetAhead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double turns = std::fmod(c.degrees / 360.0 + 1.0, 1.0);
    const auto units = static_cast<std::uint32_t>(std::llround(turns * 16777216.0)) & 0xFFFFFFu;
    EXPECT_EQ(CharaMoveController::SideClass(units), c.side);
    EXPECT_EQ(CharaMoveController::SideClass(units + 0x1000000u), c.side) << "only 24 bits count";
  }
}

TEST(CharaMoveTarget, TheMoveHandlerIsToldTheTargetsHeadingAndSide) {
  Crowd crowd;
  CharaMoveController& move = crowd.Other().GetMove();
  Crowd::Place(crowd.Other(), 0.0f, 0.0f);
  Crowd::Place(crowd.Player(), 3.0f, 0.0f);  // at +x: heading 90 degrees
  struct Told {
    bool hasTarget = false;
    std::int32_t side = -1;
    std::uint32_t targetHeading = 0;
  } told;
  move.GetCallbacks().move = [&](const Vector&, std::int32_t, std::uint32_t, bool has, std::int32_t side,
                                 std::uint32_t heading, bool) {
    told = {has, side, heading};
  };
  move.GetCallbacks().mayMove = [](bool& may) { may = true; };
  move.FilterVelocity({0.0f, 0.0f, 1.0f, 0.0f});  // walking along +z
  move.Reevaluate();
  EXPECT_FALSE(told.hasTarget) << "no target actor";

  move.SetTargetActor(kPlayer);
  EXPECT_FLOAT_EQ(move.GetTargetDistance(), 3.0f);
  move.Reevaluate();
  EXPECT_TRUE(told.hasTarget);
  EXPECT_EQ(told.targetHeading, 0x400000u) << "a quarter turn";
  EXPECT_EQ(told.side, Chara::Motion::kTargetAtPlus90);
  EXPECT_EQ(move.GetTargetHeading24(), 0x400000);

  move.SetTargetActor(kOther);
  move.Reevaluate();
  EXPECT_FALSE(told.hasTarget) << "the character itself is no target";
  move.SetTargetActor(0x10000099);
  move.Reevaluate();
  EXPECT_FALSE(told.hasTarget) << "an actor the container does not know";
}

TEST(CharaMoveTarget, ThePlayerTurnsToATargetBehindItWhenIdleOrAfterTheDelay) {
  struct Case {
    const char* name;
    float targetX, targetZ;
    bool idle;
    bool turns;
  };
  const Case cases[] = {
      {"behind and idle", 0.0f, -3.0f, true, true}, {"behind but busy", 0.0f, -3.0f, false, false},
      {"90 degrees away", 3.0f, 0.0f, true, true},  {"60 degrees away", 2.6f, 1.5f, true, false},
      {"ahead", 0.0f, 3.0f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Crowd crowd;
    Crowd::Place(crowd.Player(), 0.0f, 0.0f);
    Crowd::Place(crowd.Other(), c.targetX, c.targetZ);
    CharaMoveController& move = crowd.Player().GetMove();
    move.SetHeading(0.0f);
    move.GetCallbacks().isIdle = [&](bool& idle) { idle = c.idle; };
    move.SetTargetActor(kOther);
    move.Step(1.0f);
    EXPECT_EQ(move.GetTurnState() == CharaMoveController::kTurnRunning, c.turns);
  }

  // After a stop the turn waits for the delay, whatever the idle query.
  Crowd crowd;
  Crowd::Place(crowd.Player(), 0.0f, 0.0f);
  Crowd::Place(crowd.Other(), 0.0f, -3.0f);
  CharaMoveController& move = crowd.Player().GetMove();
  move.GetCallbacks().mayMove = [](bool& may) { may = true; };
  move.GetCallbacks().isIdle = [](bool& idle) { idle = false; };
  move.SetTargetActor(kOther);
  // A template without blend length: a stop waits 30 frames before turning.
  Chara::Core::CharaMoveTemplate noBlend{};
  noBlend.blendLength = 0;
  move.SelectTemplate(&noBlend);
  move.RequestMove(1);
  move.Reevaluate();
  move.RequestMove(0);
  move.Reevaluate();  // stopping: the wait restarts with the default delay of 30
  int frames = 0;
  while (move.GetTurnState() != CharaMoveController::kTurnRunning && frames < 100) {
    move.Step(1.0f);
    ++frames;
  }
  EXPECT_EQ(frames, 30);
}

TEST(CharaMoveTarget, ThePlayerKeepsItsDistanceAndStandsAfterTouchingAnother) {
  Crowd crowd;
  crowd.GiveBody(crowd.Player(), 5);
  crowd.GiveBody(crowd.Other(), 5);
  crowd.GiveBody(crowd.Third(), 5);
  Crowd::Place(crowd.Player(), 0.0f, 0.0f);
  Crowd::Place(crowd.Other(), 0.0f, 1.2f);
  Crowd::Place(crowd.Third(), 5.0f, 5.0f);
  CharaMoveController& move = crowd.Player().GetMove();
  move.GetCallbacks().mayMove = [](bool& may) { may = true; };
  move.SetTargetActor(kOther);
  move.FilterVelocity({0.0f, 0.0f, 1.0f, 0.0f});
  move.RequestMove(2);
  move.Reevaluate();
  // Walking straight at the target: once the two bodies (0.5 + 0.5) overlap
  // the player is held where it was.
  float closest = 10.0f;
  for (int frame = 0; frame < 60; ++frame) {
    move.Step(1.0f);
    closest = std::min(closest, 1.2f - move.GetPosition().z);
  }
  EXPECT_GT(closest, 0.9f);
  EXPECT_LT(closest, 1.0f + 0.2f);
  EXPECT_EQ(move.GetCollisionPair(), 0u) << "the target is not a collision";

  // A third character within reach: ten frames standing, speed factor 0.
  // (The query starts from the actor's own position, placed by the frame.)
  Vector at{};
  crowd.Player().GetPosition(at);
  Crowd::Place(crowd.Third(), 0.5f, at.z);
  move.Step(1.0f);
  EXPECT_EQ(move.GetCollisionPair(), Key(kThird, CharaBodyHit::kBodyPart));
  EXPECT_EQ(move.GetCollisionFactor(), 0.0f);
  EXPECT_FLOAT_EQ(move.GetCollisionSlowDown(), 10.0f - move.GetMotionRate());
  const Vector velocity = move.GetVelocity(1.0f);
  EXPECT_EQ(velocity.z, 0.0f);
  // Away from it the pair and the slow-down clear.
  Crowd::Place(crowd.Third(), 5.0f, 5.0f);
  move.Step(1.0f);
  EXPECT_EQ(move.GetCollisionPair(), 0u);
  EXPECT_EQ(move.GetCollisionSlowDown(), 0.0f);
  EXPECT_EQ(move.GetCollisionFactor(), 1.0f);
}

}  // namespace

namespace Application::Scene::Actor::Chara::Core::camera_points {

namespace Chara = Application::Scene::Actor::Chara;
using CharaTest::CharaActor;
using CharaTest::Vector;

// Locator slots: 0 interest high, 1 interest low, 2 head, 3 face, 4 eye,
// 5 sitting, 6 ground; -1 the blend of the two interest locators.
TEST(CharaCameraPoints, EyeAndInterestLocatorsByMainStatus) {
  const struct {
    std::uint32_t status;
    std::int32_t eye, interest;
  } cases[] = {{0, 4, -1}, {1, 6, 6}, {2, 4, -1}, {3, 5, 2},   {4, 6, 6},  {5, 4, -1},
               {7, 5, 2},  {8, 5, 2}, {9, 5, 2},  {10, 4, -1}, {12, 6, 6}, {15, 4, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(CharaActor::EyeLocatorSlot(c.status), c.eye);
    EXPECT_EQ(CharaActor::InterestLocatorSlot(c.status), c.interest);
  }
}

// The offset as a row vector times RotationX(ax) RotationY(ay) RotationZ(az)
// in double precision.
TEST(CharaCameraPoints, TheLocatorOffsetTurnsWithTheCharacter) {
  const struct {
    const char* name;
    double ax, ay, az;
  } cases[] = {{"unturned", 0, 0, 0},
               {"quarter turn about y", 0, 1.5707963267948966, 0},
               {"all three", 0.3, -1.2, 0.7}};
  const double offset[3] = {0.2, 1.6, 0.5};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double cx = std::cos(c.ax), sx = std::sin(c.ax), cy = std::cos(c.ay), sy = std::sin(c.ay);
    const double cz = std::cos(c.az), sz = std::sin(c.az);
    const double rx[3][3] = {{1, 0, 0}, {0, cx, sx}, {0, -sx, cx}};
    const double ry[3][3] = {{cy, 0, -sy}, {0, 1, 0}, {sy, 0, cy}};
    const double rz[3][3] = {{cz, sz, 0}, {-sz, cz, 0}, {0, 0, 1}};
    double v[3] = {offset[0], offset[1], offset[2]};
    for (const auto* m : {&rx, &ry, &rz}) {
      double w[3] = {0, 0, 0};
      for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) w[col] += v[row] * (*m)[row][col];
      std::copy(w, w + 3, v);
    }
    const Vector p = CharaActor::TurnedOffset(
        {10.0f, 0.0f, -4.0f, 1.0f},
        {static_cast<float>(c.ax), static_cast<float>(c.ay), static_cast<float>(c.az), 0.0f},
        {0.2f, 1.6f, 0.5f, 0.0f});
    EXPECT_NEAR(p.x, 10.0 + v[0], 1e-5);
    EXPECT_NEAR(p.y, v[1], 1e-5);
    EXPECT_NEAR(p.z, -4.0 + v[2], 1e-5);
  }
}

TEST(CharaCameraPoints, WithoutLocatorsOrSetUpThePointsAreThePosition) {
  CharaTest::Harness h;
  h.chara->GetMove().SetPosition({3.0f, 1.0f, 2.0f, 1.0f});
  EXPECT_FALSE(h.chara->IsSetUpComplete());
  for (const Vector& p : {h.chara->GetInterestPoint(0.5f), h.chara->GetFacePoint(), h.chara->GetHeadPoint(),
                          h.chara->GetEyePoint()}) {
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_EQ(p.y, 1.0f);
    EXPECT_EQ(p.z, 2.0f);
  }
}

}  // namespace Application::Scene::Actor::Chara::Core::camera_points

namespace Application::Scene::Actor::Chara::Core::view_depth {

// The preparation pass takes the view depth through the container's camera:
// with the camera's starting (identity) view and projection it is the
// position's z; without a camera it stays as it was.
TEST(CharaViewDepth, ThePreparationPassTakesZOverWThroughTheCamera) {
  CharaTest::Harness h;
  h.chara->GetMove().SetPosition({1.0f, 2.0f, -7.0f, 1.0f});
  h.chara->OnTick({});
  EXPECT_EQ(h.chara->GetViewDepth(), 0.0f) << "no camera";
  Application::Scene::Actor::System::RegisterCameraActorCreator(h.container.GetFactory(), nullptr);
  ASSERT_NE(h.container.CreateActorWithId(CharaTest::TalmereActorFactory::kCamera, 0xC0000001u, "camera"),
            nullptr);
  h.chara->OnTick({});
  EXPECT_FLOAT_EQ(h.chara->GetViewDepth(), -7.0f);
}

// The status update's first step: without a camera actor the move
// controller's target stays; with one whose mode is not locked it becomes
// none.
TEST(CharaLookTarget, TheStatusUpdateAsksTheCameraActor) {
  CharaTest::Harness h;
  constexpr std::uint32_t kOther = 0x10000002u;
  h.chara->GetMove().SetTargetActor(kOther);
  h.chara->GetMainStatus().Update(1.0f);
  EXPECT_EQ(h.chara->GetMove().GetTargetActor(), kOther) << "no camera";
  Application::Scene::Actor::System::RegisterCameraActorCreator(h.container.GetFactory(), nullptr);
  ASSERT_NE(h.container.CreateActorWithId(CharaTest::TalmereActorFactory::kCamera, 0xC0000001u, "camera"),
            nullptr);
  h.chara->GetMainStatus().Update(1.0f);
  EXPECT_EQ(h.chara->GetMove().GetTargetActor(), Application::Scene::Actor::Chara::Core::kNoLookTarget)
      << "camera in mode 0";
}

TEST(CharaLookTarget, OnlyThePlayersCharacterWithALockedCameraFollowsAnotherKnownTarget) {
  using Application::Scene::Actor::Chara::Core::ChooseLookTarget;
  using Application::Scene::Actor::Chara::Core::kNoLookTarget;
  constexpr std::uint32_t kOwn = 0x10000001u;
  constexpr std::uint32_t kFoe = 0x10000005u;
  struct Case {
    const char* name;
    bool locked, player;
    std::uint32_t main;
    bool known;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"all hold", true, true, kFoe, true, kFoe},
      {"camera not locked", false, true, kFoe, true, kNoLookTarget},
      {"not the player's character", true, false, kFoe, true, kNoLookTarget},
      {"the target is the character itself", true, true, kOwn, true, kNoLookTarget},
      {"the actor map does not know it", true, true, kFoe, false, kNoLookTarget},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseLookTarget(c.locked, c.player, kOwn, c.main, c.known), c.expected) << c.name;
}

}  // namespace Application::Scene::Actor::Chara::Core::view_depth
