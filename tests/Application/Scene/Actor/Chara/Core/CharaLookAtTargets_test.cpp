// Where a character's look-at joints look: world points, points in the
// character's frame, another character and the walking direction, and how
// the walking direction follows the position and heading history.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaLookAtController.h"
#include "Application/Scene/Actor/Chara/Core/CharaPhysicsSwitchTable.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/Application/Scene/Actor/Chara/PhysicsInstanceDouble.h"

namespace Application::Scene::Actor::Chara::Core::chara_look_at_targets_test {

using namespace Application::Scene::Actor::Chara::CharaTest;
namespace Chara = Application::Scene::Actor::Chara;
using Chara::Core::CharaLookAtController;
using Chara::Movement::LookAtEntry;
using LookVector = CharaLookAtController::Vector;

constexpr std::uint32_t kOtherId = 0x10000002;

// A turn about the vertical axis in double precision (row vectors: x' = x
// cos a + z sin a, z' = z cos a - x sin a).
struct Point3 {
  double x, y, z;
};
Point3 TurnY(double a, Point3 v) {
  return {v.x * std::cos(a) + v.z * std::sin(a), v.y, v.z * std::cos(a) - v.x * std::sin(a)};
}

// The wrapped angle by an independent route.
double Wrapped(double a) {
  return std::atan2(std::sin(a), std::cos(a));
}

struct TwoCharacters : Harness {
  TwoCharacters() {
    other = dynamic_cast<CharaActor*>(
        container.CreateActorWithId(TalmereActorFactory::kCharacter, kOtherId, "npc"));
  }
  CharaActor* other = nullptr;
};

LookVector Position(const CharaActor& chara) {
  LookVector p{};
  chara.GetPosition(p);
  return p;
}

TEST(CharaLookAtTargets, EachKindAnswersItsPointOrNone) {
  TwoCharacters h;
  ASSERT_NE(h.chara, nullptr);
  ASSERT_NE(h.other, nullptr);
  h.SetUp();
  h.chara->SetPosition({1.0f, 0.0f, 2.0f, 1.0f});
  h.other->SetPosition({5.0f, 0.5f, -3.0f, 1.0f});
  h.chara->SetHeading(0.5f);
  ASSERT_NEAR(h.chara->GetHeading(), 0.5f, 1e-6f) << "the frame turns with the heading";
  const LookVector own = Position(*h.chara);
  const LookVector other = Position(*h.other);
  const double heading = h.chara->GetHeading();
  CharaLookAtController& look = h.chara->GetLookAt();

  struct Row {
    const char* name;
    std::uint32_t kind;
    std::uint32_t target;
    LookVector point;
    float angle;
    bool found;
    Point3 expected;
  };
  const Point3 local = TurnY(heading, {0.0 + 0.2, 1.5 + 0.0, 1.0 + 0.5});
  const Point3 walk = TurnY(0.3, {0.0, 0.0, 100.0});
  const Row rows[] = {
      {"a world point as stored",
       LookAtEntry::kWorldPoint,
       0,
       {3.0f, 4.0f, 5.0f, 0.0f},
       0.0f,
       true,
       {3.0, 4.0, 5.0}},
      {"a point in the character's frame, from the default look-from point",
       LookAtEntry::kLocalPoint,
       0,
       {0.2f, 0.0f, 0.5f, 0.0f},
       0.0f,
       true,
       {own.x + local.x, own.y + local.y, own.z + local.z}},
      {"another character without the locator: its position",
       LookAtEntry::kCharacter,
       kOtherId,
       {9.0f, 9.0f, 9.0f, 0.0f},
       0.0f,
       true,
       {other.x, other.y, other.z}},
      {"a character that is not there", LookAtEntry::kCharacter, 0x10000077, {}, 0.0f, false, {}},
      {"no character", LookAtEntry::kCharacter, LookAtEntry::kNoCharacter, {}, 0.0f, false, {}},
      {"along the walk: 100 ahead at the entry's angle",
       LookAtEntry::kWalkDirection,
       0,
       {},
       0.3f,
       true,
       {own.x + walk.x, own.y + walk.y, own.z + walk.z}},
      {"no kind", 0, 0, {}, 0.0f, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LookAtEntry entry;
    entry.flags |= row.kind;
    entry.target = row.target;
    entry.point = row.point;
    entry.angle = row.angle;
    LookVector out{-1.0f, -1.0f, -1.0f, -1.0f};
    ASSERT_EQ(look.ComputeTarget(entry, out), row.found);
    if (!row.found) continue;
    EXPECT_NEAR(out.x, row.expected.x, 1e-4);
    EXPECT_NEAR(out.y, row.expected.y, 1e-4);
    EXPECT_NEAR(out.z, row.expected.z, 1e-4);
    EXPECT_EQ(out.w, 1.0f);
  }
}

// The look-at side of a physics instance that records the targets.
class RecordingJoints : public Chara::Movement::ILookAtJoints {
 public:
  std::int32_t FindLookAt(const char* name) override {
    const std::string n = name;
    return n == "k0" ? 0 : n == "s0" ? 1 : n == "t0" ? 2 : -1;
  }
  void FadeIn(std::int32_t) override {}
  void FadeOut(std::int32_t) override {}
  void SetTarget(std::int32_t joint, const Vector& point) override {
    if (joint == 0) targets.push_back(point);
  }
  void SetBlendTime(std::int32_t, float) override {}
  std::vector<Vector> targets;
};

// A request toward another character reaches the joint through the frame's
// update, following the character as it moves; an instant request (blend 0)
// asks the physics for three settle steps.
TEST(CharaLookAtTargets, AJointFollowsAnotherCharacterAndAnInstantRequestSettles) {
  TwoCharacters h;
  ASSERT_NE(h.other, nullptr);
  h.SetUp();
  CharaLookAtController& look = h.chara->GetLookAt();
  RecordingJoints joints;
  look.SetJoints(&joints);
  look.EnableJoints(true, true, true);
  h.other->SetPosition({5.0f, 0.0f, -3.0f, 1.0f});
  const std::int32_t settleBefore = h.chara->GetPhysics().GetSettleCount();
  look.LookAtCharacter(0, true, kOtherId, nullptr, true, 0.0f, {});
  for (int frame = 0; frame < 3; ++frame) look.Update();
  ASSERT_FALSE(joints.targets.empty());
  EXPECT_FLOAT_EQ(joints.targets.back().x, Position(*h.other).x);
  EXPECT_FLOAT_EQ(joints.targets.back().z, Position(*h.other).z);
  EXPECT_GT(h.chara->GetPhysics().GetSettleCount(), settleBefore) << "the instant request";
  h.other->SetPosition({-2.0f, 0.0f, 4.0f, 1.0f});
  look.Update();
  EXPECT_FLOAT_EQ(joints.targets.back().x, Position(*h.other).x) << "followed";
  look.SetJoints(nullptr);
}

// The walking direction: the two newest history slots give the distance
// and twice the heading change; small turns are dropped, large ones held to
// 60 degrees; standing still holds the joint, and walking again frees it.
TEST(CharaLookAtTargets, TheWalkingDirectionFollowsTheHistory) {
  Harness h;
  ASSERT_NE(h.chara, nullptr);
  h.SetUp();
  CharaLookAtController look(h.chara);
  struct Row {
    const char* name;
    float moved;
    float headingBefore;
    float headingAfter;
    bool hold;
    double turn;
  };
  const double kMax = 1.0471976;
  const Row rows[] = {
      {"standing still holds", 0.1f, 0.0f, 0.5f, true, 0.0},
      {"a small turn is dropped", 1.0f, 0.0f, 0.05f, false, 0.0},
      {"a turn is doubled", 1.0f, 0.0f, 0.2f, false, 0.4},
      {"a large turn is held to 60 degrees", 1.0f, 0.0f, 0.7f, false, kMax},
      {"to the other side too", 1.0f, 0.0f, -0.7f, false, -kMax},
      {"a turn across pi is wrapped", 1.0f, 3.0f, -3.0f, false, Wrapped(2.0 * (-3.0 - 3.0))},
  };
  const double base = Wrapped(h.chara->GetHeading());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    look.Reset();
    look.LookAlongWalk(2, {0.0f, 0.0f, 0.0f, 1.0f}, row.headingBefore);
    // Stand still first, so the hold timer runs when walking starts.
    look.UpdateWalkDirection(1.0f);
    look.RecordHistory(2, {0.0f, 0.0f, row.moved, 1.0f}, row.headingAfter, true, 3);
    look.UpdateWalkDirection(1.0f);
    const LookAtEntry& entry = look.GetEntries().Get(0, 2);
    EXPECT_EQ(entry.Has(LookAtEntry::kHold), row.hold);
    EXPECT_NEAR(entry.angle, base + row.turn, 1e-5);
  }
  // With `enable` off the previous slot is repeated: no movement is seen.
  look.Reset();
  look.LookAlongWalk(2, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
  look.RecordHistory(2, {0.0f, 0.0f, 5.0f, 1.0f}, 0.2f, false, 3);
  look.UpdateWalkDirection(1.0f);
  EXPECT_TRUE(look.GetEntries().Get(0, 2).Has(LookAtEntry::kHold));
  // A count-down of three frames: a single frame enters nothing.
  look.RecordHistory(2, {0.0f, 0.0f, 5.0f, 1.0f}, 0.2f, true, 1);
  look.UpdateWalkDirection(1.0f);
  EXPECT_TRUE(look.GetEntries().Get(0, 2).Has(LookAtEntry::kHold)) << "still the repeated slot";
  look.RecordHistory(2, {0.0f, 0.0f, 5.0f, 1.0f}, 0.2f, true, 3);
  look.UpdateWalkDirection(1.0f);
  EXPECT_FALSE(look.GetEntries().Get(0, 2).Has(LookAtEntry::kHold));
  const float walking = look.GetEntries().Get(0, 2).angle;
  // Joints above 2 enter nothing: the same movement and turn are seen.
  look.RecordHistory(3, {0.0f, 0.0f, 50.0f, 1.0f}, 3.0f, true, 3);
  look.UpdateWalkDirection(1.0f);
  EXPECT_FALSE(look.GetEntries().Get(0, 2).Has(LookAtEntry::kHold));
  EXPECT_EQ(look.GetEntries().Get(0, 2).angle, walking);
}

TEST(CharaLookAtTargets, AnglesWrapIntoMinusPiToPi) {
  const double rows[] = {0.0, 1.0, -1.0, 3.0, 3.5, -3.5, 7.0, -7.0, 12.5, -20.0};
  for (double a : rows) {
    SCOPED_TRACE(a);
    EXPECT_NEAR(CharaLookAtController::WrapAngle(static_cast<float>(a)), Wrapped(a), 1e-5);
  }
}

// A physics instance whose look-at entries record their targets and blend
// times beside the fades.
class LookAtInstance final : public CharaControllerTest::PhysicsInstanceDouble {
 public:
  void SetBlendTime(std::int32_t index, float seconds) override {
    char text[64];
    std::snprintf(text, sizeof text, "blend %s %.3f", entries[index].c_str(), seconds);
    fades.emplace_back(text);
  }
  void SetLookAtTarget(std::int32_t index, const Vector& point) override {
    char text[64];
    std::snprintf(text, sizeof text, "target %s %.1f %.1f %.1f", entries[index].c_str(), point.x, point.y,
                  point.z);
    fades.emplace_back(text);
  }
};

class InstanceSource final : public Chara::Core::ICharaPhysicsSource {
 public:
  explicit InstanceSource(LookAtInstance* instance) : instance_(instance) {}
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::IPhysicsInstance* GetPhysicsInstance() override {
    return instance_;
  }

 private:
  LookAtInstance* instance_;
};

std::vector<std::string> LookAtCalls(const std::vector<std::string>& calls) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.find(" k0") != std::string::npos || c.find(" s0") != std::string::npos ||
        c.find(" t0") != std::string::npos)
      out.push_back(c);
  return out;
}

// The character's own look-at joints are the look-at entries of its model's
// physics instance: set-up finds "k0", "s0" and "t0" among the entries and
// fades them out, and a request turns its entry toward the point through the
// state machine (target, fade in, blend time; the target again while it is
// followed). Without an instance no joint exists and nothing is asked.
TEST(CharaLookAtTargets, TheModelsPhysicsLookAtEntriesAreTheJoints) {
  struct Case {
    const char* name;
    bool instance;
    std::vector<std::string> setup;
    std::vector<std::string> request;
  };
  const Case cases[] = {
      {"with the model's instance",
       true,
       {"out k0 0.000", "blend k0 0.000", "out s0 0.000", "blend s0 0.000", "out t0 0.000", "blend t0 0.000"},
       // The walking-direction look of "t0" set up at reset (100 units ahead,
       // blend time 1), then the request's joint.
       {"target t0 0.0 0.0 100.0", "in t0 0.000", "blend t0 1.000", "target s0 1.0 2.0 3.0", "in s0 0.000",
        "blend s0 0.500"}},
      {"without one", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    LookAtInstance instance;
    instance.entries = {"b_hair", "t0", "s0", "k0"};
    InstanceSource source(&instance);
    if (c.instance) h.chara->GetPhysicsSwitches().SetPhysicsSource(&source);
    h.SetUp();
    EXPECT_EQ(LookAtCalls(instance.fades), c.setup);
    instance.fades.clear();
    CharaLookAtController& look = h.chara->GetLookAt();
    look.EnableJoints(true, true, true);
    look.LookAtPoint(1, true, {1.0f, 2.0f, 3.0f, 1.0f}, true, 0.5f);
    look.Update();
    look.Update();
    EXPECT_EQ(LookAtCalls(instance.fades), c.request);
    // A followed target is handed over again each update.
    instance.fades.clear();
    look.Update();
    const std::vector<std::string> after = LookAtCalls(instance.fades);
    const bool again = std::find(after.begin(), after.end(), "target s0 1.0 2.0 3.0") != after.end();
    EXPECT_EQ(again, c.instance);
    h.chara->GetPhysicsSwitches().SetPhysicsSource(nullptr);
  }
}

}  // namespace Application::Scene::Actor::Chara::Core::chara_look_at_targets_test
