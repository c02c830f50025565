#include <gtest/gtest.h>

#include <cmath>

#include "LibraryClipFixture.h"
#include "src/Cut/Plugins/Actor/PhysicsClips.h"
#include "src/Cut/Plugins/Actor/PlacementClips.h"

namespace {

namespace Math = YORB::Ulka::Engine::Math;
namespace P = YORB::Ulka::Engine::Cut::Plugins;

namespace Records = CutDataFiles::LibraryClips;

using namespace YORB::Ulka::Engine::Cut::Plugins::LibraryClipTest;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

// Physics and IK clips ------------------------------------------------------------

struct PhysicsCase {
  const char* name;
  const char* clipClass;
  std::uint8_t version;
  std::vector<Records::PhysicsEntrySpec> entries;
  bool oldForm;
  std::vector<std::string> expected;  // "op name numbers..."
};

std::string Describe(const Call& call) {
  std::string out = call.op + " " + call.text;
  for (double n : call.numbers) out += " " + std::to_string(static_cast<long long>(n));
  return out;
}

TEST_F(LibraryClips, PhysicsEntriesBecomeOneCallEach) {
  const PhysicsCase cases[] = {
      {"no entries, no calls", "PhysicsEnableClip", 2, {}, false, {}},
      {"fade in and out with curve and flag",
       "PhysicsEnableClip",
       2,
       {{30000, 0x3, 0, "hair"}, {60000, 0x0, 4, "cape"}},
       false,
       {"FadePhysicsEntry hair 1 30000 0", "FadePhysicsEntry cape 0 60000 4"}},
      {"old form: byte 5 non-zero is on",
       "PhysicsEnableClip",
       1,
       {{9000, 2, 0, "tail"}},
       true,
       {"FadePhysicsEntry tail 1 9000 0"}},
      {"collect by prefix",
       "PhysicsCollectEnableClip",
       0,
       {{300, 0x1, 2, "ab"}},
       false,
       {"FadePhysicsEntries ab 1 300 2"}},
      {"pause with bit 3",
       "PhysicsPauseClip",
       0,
       {{0, 0x8, 0, "x"}, {0, 0x2, 0, "y"}},
       false,
       {"PausePhysicsEntry x 1", "PausePhysicsEntry y 0"}},
      {"reset with an empty name", "PhysicsResetClip", 0, {{1500, 0, 0, ""}}, false, {"ResetPhysics  1500"}},
  };
  for (const PhysicsCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    RunOne(c.clipClass, c.version, Records::PhysicsRecord(c.entries, c.oldForm), 2);
    std::vector<std::string> seen;
    for (const Call& call : listeners.calls)
      if (call.op.find("Physics") != std::string::npos) seen.push_back(Describe(call));
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(LibraryClips, PhysicsEnableDrawPutsTheBlendBackOnExit) {
  RunOne("PhysicsEnableDrawClip", 0, Records::PhysicsRecord({{100, 0x4, 1, "skirt"}}), 4);
  const auto blends = listeners.Of("BlendPhysicsEntry");
  ASSERT_EQ(blends.size(), 2u);
  EXPECT_EQ(Describe(blends[0]), "BlendPhysicsEntry skirt 1 100 1");
  EXPECT_EQ(Describe(blends[1]), "BlendPhysicsEntry skirt 0 100 1");
}

TEST_F(LibraryClips, PhysicsClipsLeaveAnUnboundActorAlone) {
  RunOne("PhysicsResetClip", 0, Records::PhysicsRecord({{1, 0, 0, "a"}}), 2, kCommonActor);
  EXPECT_TRUE(listeners.Of("ResetPhysics").empty());
}

TEST_F(LibraryClips, IKTargetOfAJointNotFoundEndsAtOnceWithoutCalls) {
  Records::IKTargetSpec spec;
  spec.version = 1;
  spec.end = 5 * kFrameTicks;
  spec.kind = 1;
  spec.targetActor = kBoundActor;
  spec.joint = "nowhere";
  spec.chain = "arm";
  RunOne("IKTargetClip", 1, Records::IKTargetRecord(spec), 8);
  EXPECT_TRUE(listeners.Of("SetIKTarget").empty());
  EXPECT_TRUE(listeners.Of("SetIKTargetAlias").empty());
  EXPECT_TRUE(listeners.Of("EndIKTarget").empty());
  // The same record finds its joint on a character that has one.
  Restart();
  listeners.joints["nowhere"] = 4;
  RunOne("IKTargetClip", 1, Records::IKTargetRecord(spec), 2);
  EXPECT_EQ(listeners.Of("SetIKTarget").size(), 1u);
}

TEST_F(LibraryClips, IKTargetOfAPointIsSetEveryFrameAndEnded) {
  Records::IKTargetSpec spec;
  spec.version = 2;
  spec.end = 3 * kFrameTicks;
  spec.kind = 0;
  spec.targetActor = 0;  // ignored for a point
  spec.position[0] = 1.0f;
  spec.position[1] = 2.0f;
  spec.position[2] = 3.0f;
  spec.weight = 0.5f;
  RunOne("IKTargetClip", 2, Records::IKTargetRecord(spec), 6);
  ASSERT_EQ(listeners.Of("SetIKTarget").size(), 1u);
  EXPECT_GE(listeners.Of("SetIKTargetAlias").size(), 2u);
  EXPECT_EQ(listeners.Of("EndIKTarget").size(), 1u);
  auto* clip = dynamic_cast<P::IKTargetClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  const P::IKTargetRecord& record = clip->GetTargetRecord();
  EXPECT_FLOAT_EQ(record.weight, 0.5f);
  EXPECT_EQ(record.chain, -1);  // negative chain string: every chain
  EXPECT_FLOAT_EQ(record.position.y, 2.0f);
  EXPECT_FLOAT_EQ(record.position.w, 1.0f);
}

// Placement clips -----------------------------------------------------------------

TEST_F(LibraryClips, RootMoveMapsItsModes) {
  const std::pair<std::uint8_t, double> cases[] = {{0, 1.0}, {1, 0.0}, {2, 2.0}};
  for (const auto& [mode, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(mode));
    Restart();
    RunOne("RootMoveClip", 0, Records::SwitchRecord(mode), 1);
    const auto calls = listeners.Of("SetRootMotionMode");
    ASSERT_EQ(calls.size(), 1u);
    ExpectNumbers(calls[0], {expected});
  }
}

TEST_F(LibraryClips, SetGlobalPosHandsTheComposedBase) {
  struct Case {
    const char* name;
    Records::GlobalPosSpec spec;
    Math::Vector translation;
  };
  Records::GlobalPosSpec offset;
  offset.version = 2;
  offset.translation[0] = 10.0f;
  offset.translation[1] = 20.0f;
  offset.translation[2] = 30.0f;
  offset.offset[0] = 1.0f;
  offset.offset[1] = 2.0f;
  offset.offset[2] = 3.0f;
  Records::GlobalPosSpec none;
  none.version = 1;
  none.fromLayout = true;
  none.objectName = 0xFFFF;
  none.blockName = "block";
  const Case cases[] = {
      {"version 2 adds the offset", offset, {11.0f, 22.0f, 33.0f, 1.0f}},
      {"version 1 without object name is the identity", none, {0.0f, 0.0f, 0.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    RunOne("SetGlobalPosClip", c.spec.version, Records::SetGlobalPosRecord(c.spec), 1);
    const auto calls = listeners.Of("SetScheduleBase");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].numbers.size(), 16u);
    // No rotation, unit scale: the identity with the translation in row 3.
    std::vector<double> expected = {
        1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, c.translation.x, c.translation.y, c.translation.z, 1};
    ExpectNumbers(calls[0], expected);
    EXPECT_TRUE(listeners.Of("GetBGTransform").empty());
  }
}

TEST_F(LibraryClips, ConstrainWithANegativeTargetCallsNothing) {
  const float t[3] = {1, 2, 3};
  const float r[3] = {0, 0, 0};
  RunOne("ConstrainClip", 0, Records::ConstrainRecord(-1, t, r, "hand"), 1);
  EXPECT_EQ(listeners.Sequence(), "");
}

TEST_F(LibraryClips, PushPopRestoresWhatItSaved) {
  RunOne("PushPopClip", 0, Records::PushPopRecord(2 * kFrameTicks, false), 1);
  auto* clip = dynamic_cast<P::PushPopClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->IsPushed());
  // Something else moves and hides the actor while the clip runs.
  ActorState& state = listeners.State(GetScheduler()->GetActor(kBoundActor));
  state.translation = Math::Vector{9.0f, 8.0f, 7.0f, 1.0f};
  state.shown = false;
  Frame(6);
  EXPECT_FLOAT_EQ(state.translation.x, 0.0f);
  EXPECT_TRUE(state.shown);
  const std::string tail = listeners.Sequence(2, 1000);
  EXPECT_NE(tail.find("SetTranslation SetRotation SetScale ShowObject"), std::string::npos) << tail;
}

TEST_F(LibraryClips, PushPopOnAnUnboundActorEndsAtOnce) {
  RunOne("PushPopClip", 0, Records::PushPopRecord(5 * kFrameTicks, true), 3, kCommonActor);
  EXPECT_EQ(listeners.Sequence().find("Translation"), std::string::npos);
}

}  // namespace
