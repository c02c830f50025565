// Path curves against a double-precision Hermite evaluation, the path's
// arrival states, headings as 24-bit turn fractions, the move controller's
// blends, turns, standing rule, freeze and callback order.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaMainStatusController.h"
#include "Application/Scene/Actor/Chara/Core/CharaMotionController.h"
#include "Application/Scene/Actor/Chara/Core/CharaMoveController.h"
#include "Application/Scene/Actor/Chara/Core/CharaMovePath.h"
#include "Application/Scene/Actor/Chara/Core/CharaSubStatusControllers.h"
#include "Application/Scene/Actor/Chara/Movement/CharaPathCurve.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/support/FrameUnitSteps.h"

namespace CharaTest = Application::Scene::Actor::Chara::CharaTest;

namespace {

namespace Chara = Application::Scene::Actor::Chara;
namespace Heading24 = Chara::Core::Heading24;
using Chara::Core::CharaMoveController;
using Chara::Core::CharaMovePath;
using Chara::Core::CharaMovePathRequest;
using Chara::Movement::CharaPathCurve;
using CharaTest::Harness;
using CharaTest::Vector;

// Cubic Hermite over keys with the weighted neighbouring tangents, in double.
struct RefKey {
  double time;
  double value;
};

double RefEvaluate(const std::vector<RefKey>& keys, double t) {
  t = std::clamp(t, 0.0, keys.back().time);
  std::size_t k = 0;
  if (t >= keys.back().time) {
    k = keys.size() - 1;
  } else {
    while (k + 1 < keys.size() && keys[k + 1].time <= t) ++k;
  }
  if (k + 1 >= keys.size()) return keys[k].value;
  const RefKey& a = keys[k];
  const RefKey& b = keys[k + 1];
  const double span = b.time - a.time;
  const double u = span != 0.0 ? (t - a.time) / span : 0.0;
  double m0 = b.value - a.value;
  if (k > 0) m0 = span / (b.time - keys[k - 1].time) * ((b.value - a.value) + (a.value - keys[k - 1].value));
  double m1 = b.value - a.value;
  if (k + 2 < keys.size())
    m1 = span / (keys[k + 2].time - a.time) * ((b.value - a.value) + (keys[k + 2].value - b.value));
  const double h01 = 3 * u * u - 2 * u * u * u;
  return (1 - h01) * a.value + h01 * b.value + (u * u * u - 2 * u * u + u) * m0 + (u * u * u - u * u) * m1;
}

TEST(CharaPathCurve, MatchesADoubleHermiteAcrossItsKeys) {
  struct Case {
    const char* name;
    std::vector<RefKey> keys;
  };
  const std::vector<Case> cases = {
      {"two keys", {{0, 1}, {4, 3}}},
      {"even times", {{0, 0}, {1, 2}, {2, -1}, {3, 5}}},
      {"uneven times", {{0, 10}, {0.5, 12}, {4, -3}, {4.25, 0}, {9, 7}}},
      {"a flat stretch", {{0, 2}, {3, 2}, {6, 2}, {7, 8}}},
  };
  for (const Case& c : cases) {
    CharaPathCurve curve;
    curve.Create(static_cast<std::int32_t>(c.keys.size()));
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      curve.SetKey(static_cast<std::int32_t>(i), static_cast<float>(c.keys[i].time),
                   static_cast<float>(c.keys[i].value));
    }
    EXPECT_EQ(curve.GetLastTime(), static_cast<float>(c.keys.back().time)) << c.name;
    const double end = c.keys.back().time;
    for (double t = -1.0; t <= end + 1.0; t += 0.0625) {
      EXPECT_NEAR(curve.Evaluate(static_cast<float>(t)), RefEvaluate(c.keys, t), 1e-4)
          << c.name << " t=" << t;
    }
  }
}

TEST(CharaPathCurve, RepeatedKeysGiveNoNaN) {
  CharaPathCurve curve;
  curve.Create(3);
  curve.SetKey(0, 0.0f, 1.0f);
  curve.SetKey(1, 0.0f, 1.0f);
  curve.SetKey(2, 2.0f, 5.0f);
  EXPECT_FALSE(std::isnan(curve.Evaluate(0.0f)));
  EXPECT_FALSE(std::isnan(curve.Evaluate(1.0f)));
  EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 5.0f);
}

double Distance(const Vector& a, const Vector& b) {
  const double dx = double{b.x} - a.x, dy = double{b.y} - a.y, dz = double{b.z} - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TEST(CharaMovePath, TwoPointsGiveTwoKeysAtTheirTravelTimes) {
  Harness h(CharaTest::kId, "npc");
  CharaMovePath& path = h.chara->GetMovePath();
  CharaMovePathRequest request;
  request.points = {{1, 0, 1, 1}, {1, 0, 4, 1}};
  request.speed = 30.0f;
  request.moveIndex = 2;
  ASSERT_TRUE(path.Start(request));
  EXPECT_EQ(path.GetKeyCount(), 2);
  EXPECT_EQ(path.GetCurve(0).GetKey(0).time, 0.0f);
  EXPECT_FLOAT_EQ(path.GetCurve(2).GetKey(1).time, 3.0f);
  EXPECT_FLOAT_EQ(path.GetTotalTime(), 3.0f);
  EXPECT_EQ(path.GetState(), CharaMovePath::kStarted);
  EXPECT_EQ(path.GetCurrentTime(), CharaMovePath::kStartTime);
  // Speed table entry of the move index: units per frame.
  EXPECT_FLOAT_EQ(h.chara->GetMove().GetSpeedEntry(2), 1.0f);
  EXPECT_FLOAT_EQ(path.GetDirection().z, 1.0f);
}

TEST(CharaMovePath, ADurationBecomesTheSpeedThatWalksTheRouteInIt) {
  const std::vector<Vector> route = {{0, 0, 0, 1}, {3, 0, 4, 1}, {3, 0, 10, 1}};
  // 11 units in 66 frames: 5 units per second.
  EXPECT_FLOAT_EQ(CharaMovePath::SpeedForDuration(route, 66.0f), 5.0f);
  EXPECT_EQ(CharaMovePath::SpeedForDuration(route, 0.0f), 0.0f);
  Harness h(CharaTest::kId, "npc");
  CharaMovePathRequest request;
  request.points = {route[0], route[1]};
  request.speed = CharaMovePath::SpeedForDuration(request.points, 12.0f);
  ASSERT_TRUE(h.chara->GetMovePath().Start(request));
  EXPECT_FLOAT_EQ(h.chara->GetMovePath().GetTotalTime(), 12.0f);
}

TEST(CharaMovePath, ThreePointsAreResampledAlongTheArcLength) {
  Harness h(CharaTest::kId, "npc");
  CharaMovePath& path = h.chara->GetMovePath();
  CharaMovePathRequest request;
  request.points = {{0, 0, 0, 1}, {3, 1, 4, 1}, {6, 0, 0, 1}};
  request.speed = 15.0f;
  ASSERT_TRUE(path.Start(request));
  ASSERT_EQ(path.GetKeyCount(), 15);

  // The same construction in double precision.
  const double s = 15.0 / 30.0;
  std::vector<RefKey> rough[3];
  double time = 0.0;
  for (std::size_t i = 0; i < request.points.size(); ++i) {
    if (i > 0) time += Distance(request.points[i - 1], request.points[i]) / s;
    rough[0].push_back({time, request.points[i].x});
    rough[1].push_back({time, request.points[i].y});
    rough[2].push_back({time, request.points[i].z});
  }
  double arc = 0.0;
  double previous[3] = {};
  for (int i = 0; i < 15; ++i) {
    const double t = i * time / 14.0;
    double point[3];
    for (int axis = 0; axis < 3; ++axis) point[axis] = RefEvaluate(rough[axis], t);
    if (i > 0) {
      arc += std::sqrt((point[0] - previous[0]) * (point[0] - previous[0]) +
                       (point[1] - previous[1]) * (point[1] - previous[1]) +
                       (point[2] - previous[2]) * (point[2] - previous[2])) /
             s;
    }
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(path.GetCurve(axis).GetKey(i).value, point[axis], 1e-4) << "key " << i << " axis " << axis;
      EXPECT_NEAR(path.GetCurve(axis).GetKey(i).time, arc, 1e-3) << "key " << i;
      previous[axis] = point[axis];
    }
  }
  EXPECT_EQ(path.GetCurve(0).GetKey(0).time, 0.0f);
  EXPECT_NEAR(path.GetTotalTime(), arc, 1e-3);
  EXPECT_EQ(path.GetEndPoint().x, 6.0f);
}

TEST(CharaMovePath, FewerThanTwoPointsOrNoSpeedAreRefused) {
  Harness h(CharaTest::kId, "npc");
  CharaMovePath& path = h.chara->GetMovePath();
  CharaMovePathRequest request;
  request.speed = 30.0f;
  EXPECT_FALSE(path.Start(request));
  request.points = {{1, 2, 3, 1}};
  EXPECT_FALSE(path.Start(request));
  EXPECT_FALSE(path.IsActive());
  request.points.push_back({1, 2, 9, 1});
  request.speed = 0.0f;
  EXPECT_FALSE(path.Start(request));
  EXPECT_FALSE(path.IsActive());
  request.speed = 30.0f;
  EXPECT_TRUE(path.Start(request));
  EXPECT_TRUE(path.IsActive());
}

TEST(CharaMovePath, ArrivalTests) {
  Harness h(CharaTest::kId, "npc");
  CharaMovePath& path = h.chara->GetMovePath();
  CharaMovePathRequest request;
  // Total time 2, below the start time 3: the time never advances.
  request.points = {{0, 0, 0, 1}, {2, 0, 0, 1}};
  request.speed = 30.0f;
  ASSERT_TRUE(path.Start(request));
  path.Advance(1.0f, {0, 0, 0, 1});
  EXPECT_EQ(path.GetCurrentTime(), 3.0f);
  // Arrival distance 0: tested on every step, without an arrival time.
  path.SetArrival(0.0f);
  EXPECT_EQ(path.GetArrivalTime(), -1.0f);
  path.Advance(1.0f, {1, 0, 0, 1});
  EXPECT_EQ(path.GetState(), CharaMovePath::kWalking);
  path.Advance(1.0f, {2, 0, 0, 1});
  EXPECT_EQ(path.GetState(), CharaMovePath::kArrived);

  // A distance gives the travel time from which it is tested.
  request.points = {{0, 0, 0, 1}, {10, 0, 0, 1}};
  ASSERT_TRUE(path.Start(request));
  path.SetArrival(2.0f);
  EXPECT_FLOAT_EQ(path.GetArrivalTime(), 8.0f);
  path.Advance(1.0f, {9, 0, 0, 1});  // close, but the time (3) is before 8
  EXPECT_EQ(path.GetState(), CharaMovePath::kWalking);
  EXPECT_FLOAT_EQ(path.GetCurrentTime(), 4.0f);
  EXPECT_NEAR(path.GetCurrentPoint().x, 4.0f, 1e-5);
}

// Without an arrival distance (no stop motion gave one) a walk whose time is
// over ends once the character comes within a step of the end or passes it;
// before, only the exact end point ended it, and the character walked on
// past the end in its last direction for ever.
TEST(CharaMovePath, AWalkWithoutArrivalDistanceEndsAtOrPastItsEnd) {
  struct Case {
    const char* name;
    Vector position;
    bool arrived;
  };
  // Speed 30 a second: one unit a frame step; the end at x 10.
  const Case cases[] = {{"a step short", {8.5f, 0, 0, 1}, false},
                        {"within a step", {9.2f, 0, 0, 1}, true},
                        {"on the end", {10, 0, 0, 1}, true},
                        {"past it", {12, 0, 0.3f, 1}, true},
                        {"beside it, behind", {7, 0, 2, 1}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(CharaTest::kId, "npc");
    CharaMovePath& path = h.chara->GetMovePath();
    CharaMovePathRequest request;
    request.points = {{0, 0, 0, 1}, {10, 0, 0, 1}};
    request.speed = 30.0f;
    ASSERT_TRUE(path.Start(request));
    path.SetArrival(0.0f);
    // The time runs out (total 10) while the character walks behind it.
    for (float x = 0.0f; path.GetCurrentTime() < path.GetTotalTime(); x += 1.0f) {
      path.Advance(1.0f, {x, 0, 0, 1});
      ASSERT_EQ(path.GetState(), CharaMovePath::kWalking) << "at " << x;
    }
    path.Advance(1.0f, c.position);
    EXPECT_EQ(path.GetState(), c.arrived ? CharaMovePath::kArrived : CharaMovePath::kWalking);
  }
}

// Ground at one height; it keeps the rays it is asked for.
class FlatGround : public Chara::Lighting::CharaGround {
 public:
  bool CanProbe(const Vector&) const override { return canProbe; }
  bool CastRay(const Vector& origin, const Vector& direction, float length,
               Chara::Lighting::CharaGroundHit& hit) override {
    rays.push_back({origin, direction, length});
    if (!present || origin.y - length > height || origin.y < height) return false;
    hit.position = {origin.x, height, origin.z, 1.0f};
    return true;
  }
  struct Ray {
    Vector origin, direction;
    float length;
  };
  float height = 0.0f;
  bool present = true;
  bool canProbe = true;
  std::vector<Ray> rays;
};

// A non-player character on flat ground that may always move.
struct Walker : Harness {
  Walker() : Harness(CharaTest::kId, "npc") {
    chara->SetGround(&ground);
    SetUp();
    chara->GetMove().GetCallbacks().mayMove = [](bool& may) { may = true; };
  }
  FlatGround ground;
};

TEST(CharaMovePath, AWalkGoesThroughEveryStateAndEndsOnTheLastPoint) {
  Walker w;
  CharaMoveController& move = w.chara->GetMove();
  CharaMovePath& path = w.chara->GetMovePath();
  CharaMovePathRequest request;
  request.points = {{0, 0, 0, 1}, {4, 0, 3, 1}, {8, 0, 0, 1}};
  request.speed = 30.0f;
  request.moveIndex = 1;
  request.faceStart = true;
  ASSERT_TRUE(path.Start(request));
  // Placing the character at the start resets the controller: the status
  // modes give the arrival distance afterwards.
  move.SetArrivalDistance(0.5f);
  std::vector<std::int32_t> states{path.GetState()};
  for (int frame = 0; frame < 300 && path.IsActive(); ++frame) {
    w.chara->Update(TestSupport::FrameUnitStep(1.0f));
    if (path.GetState() != states.back()) states.push_back(path.GetState());
  }
  states.push_back(path.GetState());
  // Arrival (2) turns into the slow-down (3) within the same sub-step.
  EXPECT_EQ(states, (std::vector<std::int32_t>{0, 1, 3, 4, 4}));
  Vector p{};
  w.chara->GetPosition(p);
  EXPECT_FLOAT_EQ(p.x, 8.0f);
  EXPECT_FLOAT_EQ(p.z, 0.0f);
  EXPECT_EQ(move.GetMoveState(), CharaMoveController::kStanding);
  EXPECT_EQ(move.GetCurrentMoveIndex(), 0);
}

TEST(CharaPlacement, WithoutGroundCollisionTheCharacterStaysWhereItIsPut) {
  Harness h(CharaTest::kId, "npc");
  h.chara->SetPosition({1, 2, 3, 1});
  h.chara->MoveOnGround({5, 5, 5, 1});
  h.chara->SetOnGround({6, 6, 6, 1});
  h.chara->MovePosition({7, 7, 7, 1});
  Vector p{};
  h.chara->GetPosition(p);
  EXPECT_EQ(p.x, 1.0f);
  EXPECT_EQ(p.y, 2.0f);
  EXPECT_FALSE(h.chara->GetStateBit(Chara::Core::CharaActor::kOnGround));
}

TEST(CharaPlacement, ProbeRangesBelowTheFeet) {
  struct Case {
    const char* name;
    bool focus;
    float range;
    float length;
  };
  const Case cases[] = {
      {"player", true, 0.0f, 7.0f}, {"other", false, 0.0f, 12.0f}, {"set range", false, 3.0f, 5.0f}};
  for (const Case& c : cases) {
    Walker w;
    if (c.focus) w.Focus();
    w.ground.rays.clear();
    w.chara->SetProbeRangeAndSnap(c.range);
    ASSERT_EQ(w.ground.rays.size(), 1u) << c.name;
    EXPECT_EQ(w.ground.rays[0].length, c.length) << c.name;
    EXPECT_EQ(w.ground.rays[0].direction.y, -1.0f) << c.name;
    Vector p{};
    w.chara->GetPosition(p);
    EXPECT_EQ(w.ground.rays[0].origin.y, p.y + 2.0f) << c.name;
  }
}

TEST(CharaPlacement, GroundHeights) {
  Walker w;
  Chara::Core::CharaActor& c = *w.chara;
  Vector p{};
  // Other characters take the hit height.
  w.ground.height = -1.0f;
  c.SetOnGround({1, 0, 1, 1});
  c.GetPosition(p);
  EXPECT_EQ(p.y, -1.0f);
  EXPECT_TRUE(c.GetStateBit(Chara::Core::CharaActor::kOnGround));
  // Moving on ground that rises under a grounded character keeps its height.
  w.ground.height = -0.5f;
  c.MoveOnGround({2, 0, 1, 1});
  c.GetPosition(p);
  EXPECT_EQ(p.x, 2.0f);
  EXPECT_EQ(p.y, -1.0f);
  // Ground below is followed down.
  w.ground.height = -3.0f;
  c.MoveOnGround({3, -1, 1, 1});
  c.GetPosition(p);
  EXPECT_EQ(p.y, -3.0f);
  // No ground: the height stays and the character is no longer grounded.
  w.ground.present = false;
  c.MoveOnGround({4, 0, 1, 1});
  c.GetPosition(p);
  EXPECT_EQ(p.x, 4.0f);
  EXPECT_EQ(p.y, -3.0f);
  EXPECT_FALSE(c.GetStateBit(Chara::Core::CharaActor::kOnGround));
  // After a miss the next hit is taken even when it is higher.
  w.ground.present = true;
  w.ground.height = -2.5f;
  c.MoveOnGround({4, -3, 1, 1});
  c.GetPosition(p);
  EXPECT_EQ(p.y, -2.5f);
  // Outside a map region nothing is probed.
  w.ground.canProbe = false;
  w.ground.rays.clear();
  c.SetOnGround({5, 0, 1, 1});
  EXPECT_TRUE(w.ground.rays.empty());
  EXPECT_FALSE(c.GetStateBit(Chara::Core::CharaActor::kOnGround));
  // MovePosition keeps the current height.
  c.MovePosition({6, 9, 2, 1});
  c.GetPosition(p);
  EXPECT_EQ(p.x, 6.0f);
  EXPECT_EQ(p.y, -2.5f);
  EXPECT_EQ(p.z, 2.0f);
}

TEST(CharaPlacement, AnAnalogHalfTiltWalksOnlyAfterTheWalkDelay) {
  Walker w;
  CharaMoveController& move = w.chara->GetMove();
  std::vector<float> delays;
  for (int frame = 0; frame < 5; ++frame) {
    w.chara->ChooseAnalogMoveIndex(0.5f, 1.0f);
    delays.push_back(w.chara->GetAnalogWalkDelay());
    EXPECT_EQ(move.GetRequestedIndex(), frame < 3 ? 0 : 1) << frame;
  }
  EXPECT_EQ(delays, (std::vector<float>{1, 2, 3, 3, 3}));
  // Full tilt runs at once and resets the delay; rest stands.
  w.chara->ChooseAnalogMoveIndex(1.0f, 1.0f);
  EXPECT_EQ(move.GetRequestedIndex(), 2);
  EXPECT_EQ(w.chara->GetAnalogWalkDelay(), 0.0f);
  move.Reevaluate();
  w.chara->ChooseAnalogMoveIndex(0.0f, 1.0f);
  EXPECT_EQ(move.GetRequestedIndex(), 0);
}

TEST(Heading24, RadiansBecomeTurnFractions) {
  const float pi = std::numbers::pi_v<float>;
  EXPECT_EQ(Heading24::FromRadians(-pi / 2), 0xC00000u);
  EXPECT_EQ(Heading24::FromRadians(pi / 2), 0x400000u);
  EXPECT_EQ(Heading24::FromRadians(0.0f), 0u);
  EXPECT_EQ(Heading24::FromRadians(2 * pi + pi / 2), 0x400000u);
  EXPECT_NEAR(Heading24::ToRadians(0xC00000), -pi / 2, 1e-6);
  EXPECT_NEAR(Heading24::ToRadians(-0x400000), -pi / 2, 1e-6);
}

// Headings from commands: many turns wrap as the 64-bit conversion would
// (which cannot hold them past 2^63 units), no number is no heading.
TEST(Heading24, HeadingsOfManyTurnsWrapAndNoNumberIsNone) {
  struct Case {
    const char* name;
    float radians;
    std::uint32_t heading;
  };
  const float pi = std::numbers::pi_v<float>;
  const Case cases[] = {
      {"a thousand turns and a quarter", 2000 * pi + pi / 2,
       static_cast<std::uint32_t>(static_cast<std::int64_t>((2000 * pi + pi / 2) * 16777216.0f / (2 * pi))) &
           0xFFFFFFu},
      {"past the 64-bit range, whole turns", 1e20f, 0u},
      {"past the 64-bit range, negative", -1e20f, 0u},
      {"past the float range once scaled", 4e34f, 0u},
      {"the largest float", 3.4028235e38f, 0u},
      {"no number", std::nanf(""), 0u},
      {"infinity", std::numeric_limits<float>::infinity(), 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Heading24::FromRadians(c.radians), c.heading);
  }
  // The whole command path: a target heading far past any turn is taken
  // as its place in the turn.
  Harness h;
  h.SetUp();
  struct {
    float heading;
    std::uint8_t rest[12];
  } command{4e34f, {}};
  h.Send(CharaTest::CharaCommand::kTargetHeading, command);
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
}

std::uint32_t Degrees(double degrees) {
  return static_cast<std::uint32_t>(degrees * 16777216.0 / 360.0);
}

TEST(Heading24, TurnClassesByTheUnsignedDifference) {
  struct Case {
    double from, to;
    std::int32_t turnClass;
  };
  const Case cases[] = {{0, 40, -1}, {0, 41, -2}, {350, 30, -1}, {10, 119, -2}, {0, 180, -3},
                        {0, 200, 3}, {0, 300, 2}, {0, 330, 1},   {30, 355, 1},  {90, 0, 2}};
  for (const Case& c : cases) {
    const std::uint32_t d = Heading24::Difference(Degrees(c.to), Degrees(c.from));
    EXPECT_EQ(Heading24::TurnClass(d), c.turnClass) << c.from << " -> " << c.to;
  }
}

TEST(CharaMoveController, ATimedTurnGoesTheWayItsClassSays) {
  Walker w;
  CharaMoveController& move = w.chara->GetMove();
  const float pi = std::numbers::pi_v<float>;
  move.SetHeading(-20.0f * pi / 180.0f);
  std::vector<std::int32_t> classes;
  move.GetCallbacks().turn = [&](std::int32_t c, bool) { classes.push_back(c); };
  move.StartTurn(30.0f * pi / 180.0f, false, false, true);
  EXPECT_EQ(classes, (std::vector<std::int32_t>{-2}));
  EXPECT_EQ(move.GetTurnState(), CharaMoveController::kTurnRunning);
  // Each step shows the share of the turn elapsed before it: after six
  // frames half of the ten, through 0 and not the long way round.
  for (int frame = 0; frame < 6; ++frame) w.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_NEAR(w.chara->GetHeading(), 5.0f * pi / 180.0f, 0.01f);
  for (int frame = 0; frame < 4; ++frame) w.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(move.GetTurnState(), CharaMoveController::kTurnRunning);
  w.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(move.GetTurnState(), CharaMoveController::kTurnFinished);
  EXPECT_NEAR(w.chara->GetHeading(), 30.0f * pi / 180.0f, 1e-5);
  // The wait option sends event 56 at the end of the turn.
  EXPECT_EQ(w.sink.Of(CharaTest::CharaCommand::kEventMoveEnd).size(), 1u);
}

TEST(CharaMoveController, AStandingCharacterRestartsByDistanceOrStuckTime) {
  struct Case {
    float distance;
    int framesToStart;
  };
  for (const Case c : {Case{1.6f, 1}, Case{1.4f, 31}}) {
    Walker w;
    CharaMoveController& move = w.chara->GetMove();
    move.SetPosition({0, 0, 0, 1});
    move.SetDestination({c.distance, 0, 0, 1});
    EXPECT_EQ(move.GetMoveState(), CharaMoveController::kStanding);
    int frames = 0;
    while (move.GetMoveState() == CharaMoveController::kStanding && frames < 100) {
      w.chara->Update(TestSupport::FrameUnitStep(1.0f));
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToStart) << c.distance;
    EXPECT_NE(move.GetMoveState(), CharaMoveController::kStanding);
  }
}

TEST(CharaMoveController, SpeedBlendsByTheTemplate) {
  struct Case {
    const char* name;
    std::uint8_t length, exponent;
    float blendLength, blendExponent;
  };
  const Case cases[] = {{"length 0", 0, 10, 30.0f, 0.5f},
                        {"exponent 0", 12, 0, 30.0f, 0.5f},
                        {"length 200 counts as negative", 200, 10, 30.0f, 0.5f},
                        {"template", 12, 25, 12.0f, 2.5f}};
  for (const Case& c : cases) {
    Walker w;
    CharaMoveController& move = w.chara->GetMove();
    Chara::Core::CharaMoveTemplate t;
    t.blendLength = c.length;
    t.blendExponent = c.exponent;
    move.SelectTemplate(&t);
    move.RequestMove(2);
    move.Reevaluate();
    EXPECT_EQ(move.GetCurrentMoveIndex(), 2) << c.name;
    EXPECT_EQ(move.GetBlendLength(), c.blendLength) << c.name;
    EXPECT_EQ(move.GetBlendExponent(), c.blendExponent) << c.name;
    EXPECT_FLOAT_EQ(move.GetTargetSpeed(), 5.0f / 30.0f) << c.name;
    // Half-way the speed is start + (target - start) x (1/2)^exponent.
    const int half = static_cast<int>(c.blendLength / 2);
    for (int frame = 0; frame <= half; ++frame) w.chara->Update(TestSupport::FrameUnitStep(1.0f));
    EXPECT_NEAR(move.GetCurrentSpeed(), 5.0f / 30.0f * std::pow(0.5f, c.blendExponent), 1e-5) << c.name;
  }
}

TEST(CharaMoveController, WithoutAMayMoveQueryNothingIsRequested) {
  Harness h(CharaTest::kId, "npc");
  h.SetUp();
  CharaMoveController& move = h.chara->GetMove();
  move.RequestMove(2);
  move.SetEndMotion(3);
  EXPECT_EQ(move.GetRequestedIndex(), 0);
  EXPECT_EQ(move.GetPendingImmediateIndex(), -1);
}

TEST(CharaMoveController, AFrozenCharacterTurnsButStaysPut) {
  Walker w;
  w.Focus();
  CharaMoveController& move = w.chara->GetMove();
  const std::uint8_t freeze = 1;
  w.Send(CharaTest::CharaCommand::kMoveFreeze, freeze);
  move.FilterVelocity({1, 0, 0, 0});
  move.RequestMove(2);
  move.Reevaluate();
  move.SetTargetHeading(std::numbers::pi_v<float> / 2);
  for (int frame = 0; frame < 3; ++frame) w.chara->Update(TestSupport::FrameUnitStep(1.0f));
  Vector p{};
  w.chara->GetPosition(p);
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.z, 0.0f);
  // Three frames of rate turning at 15 degrees each.
  EXPECT_NEAR(w.chara->GetHeading(), 45.0f * std::numbers::pi_v<float> / 180.0f, 1e-3);

  const std::uint8_t thaw = 0;
  w.Send(CharaTest::CharaCommand::kMoveFreeze, thaw);
  w.chara->Update(TestSupport::FrameUnitStep(1.0f));
  w.chara->GetPosition(p);
  EXPECT_GT(p.x, 0.0f);
}

TEST(CharaMoveController, CallbacksOfAWalkStopTurnScript) {
  Walker w;
  CharaMoveController& move = w.chara->GetMove();
  std::vector<std::string> calls;
  auto& callbacks = move.GetCallbacks();
  callbacks.move = [&](const Vector&, std::int32_t index, std::uint32_t, bool, std::int32_t, std::uint32_t,
                       bool changed) {
    calls.push_back("move " + std::to_string(index) + (changed ? " new" : ""));
  };
  callbacks.turn = [&](std::int32_t c, bool) { calls.push_back("turn " + std::to_string(c)); };
  callbacks.loopSync = [&](std::int32_t index) { calls.push_back("sync " + std::to_string(index)); };
  callbacks.mayMove = [&](bool& may) {
    calls.push_back("may");
    may = true;
  };
  move.RequestMove(1);
  move.Reevaluate();
  move.SetEndMotion(2);
  move.RequestMove(2);
  move.Reevaluate();
  move.RequestMove(0);
  move.Reevaluate();
  move.StartTurn(std::numbers::pi_v<float>, false, false, false);
  // A stop requested during the turn while walking: 10 frames to 0.
  const std::vector<std::string> expected = {"may", "may", "move 1 new", "may",
                                             "may", "may", "move 2 new", "sync 2",
                                             "may", "may", "move 0 new", "turn -3"};
  EXPECT_EQ(calls, expected);
}

// The condition ids that hold the player's character in place or lock its
// heading, as the condition list names them: a held character neither walks
// nor shows a new heading; a locked one walks but keeps its heading.
TEST(CharaMoveController, TheConditionHoldsOrLocksThePlayersCharacter) {
  struct Case {
    const char* name;
    std::vector<std::uint16_t> ids;
    bool walks;
    bool turns;
  };
  const Case cases[] = {
      {"no condition", {}, true, true},
      {"23004 holds", {23004}, false, false},
      {"28041 holds", {28041}, false, false},
      {"23113 locks the heading only", {23113}, true, false},
      {"28011 without 23078 locks", {28011}, true, false},
      {"28011 with 23078 does not", {28011, 23078}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Walker w;
    w.Focus();
    std::array<std::uint16_t, Chara::Core::CharaConditionController::kConditionCount> ids{};
    for (std::size_t i = 0; i < c.ids.size(); ++i) ids[i] = c.ids[i];
    w.chara->GetCondition().SetConditions(ids, false);
    CharaMoveController& move = w.chara->GetMove();
    move.FilterVelocity({1, 0, 0, 0});
    move.RequestMove(2);
    move.Reevaluate();
    EXPECT_EQ(move.GetRequestedIndex(), c.walks ? 2 : 0);
    move.SetTargetHeading(std::numbers::pi_v<float> / 2);
    for (int frame = 0; frame < 3; ++frame) w.chara->Update(TestSupport::FrameUnitStep(1.0f));
    Vector p{};
    w.chara->GetPosition(p);
    EXPECT_EQ(p.x > 0.0f, c.walks);
    // Walking turns 15 degrees a frame toward the target heading.
    if (c.turns) {
      EXPECT_NEAR(w.chara->GetHeading(), 45.0f * std::numbers::pi_v<float> / 180.0f, 1e-3);
    } else {
      EXPECT_EQ(w.chara->GetHeading(), 0.0f);
    }
  }
}

// The body motions play at the move's rate: the speed table entry over the
// base speed of the current index (1 while the base speed is not known).
TEST(CharaMoveController, TheMotionsPlayAtTheMovesRate) {
  struct Case {
    const char* name;
    float speed;
    float base;
    double rate;
  };
  const Case cases[] = {
      {"faster than its motion", 0.12f, 0.08f, 0.12 / 0.08},
      {"slower than its motion", 0.05f, 0.1f, 0.05 / 0.1},
      {"no base speed", 0.2f, 0.0f, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Walker w;
    w.Focus();
    CharaMoveController& move = w.chara->GetMove();
    move.SetSpeed(2, c.speed, c.base);
    move.FilterVelocity({1, 0, 0, 0});
    move.RequestMove(2);
    move.Reevaluate();
    ASSERT_EQ(move.GetCurrentMoveIndex(), 2);
    w.chara->Update(TestSupport::FrameUnitStep(1.0f));
    EXPECT_NEAR(move.GetMotionRate(), c.rate, 1e-6);
    EXPECT_NEAR(w.chara->GetMotion().GetSpeedFactor(), c.rate, 1e-6);
  }
}

// Another character stands its status's hover height above the ground.
TEST(CharaPlacement, AHoveringStatusStandsAboveTheGround) {
  struct Case {
    const char* name;
    float hover;
  };
  const Case cases[] = {{"on the ground", 0.0f}, {"hovering", 1.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Walker w;
    w.ground.height = -2.0f;
    w.chara->GetMainStatus().SetHoverTarget(c.hover, 0);
    ASSERT_EQ(w.chara->GetMainStatus().GetHoverHeight(), c.hover);
    w.chara->SetOnGround({1, 0, 1, 1});
    Vector p{};
    w.chara->GetPosition(p);
    EXPECT_EQ(p.y, -2.0f + c.hover);
  }
}

}  // namespace
