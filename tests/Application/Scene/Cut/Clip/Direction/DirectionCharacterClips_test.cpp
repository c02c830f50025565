// Turn, footstep, idle motion, motion blend, action and status call, and
// equipment clips on a recording character.

#include "Application/Scene/Cut/Clip/Direction/CharacterClips.h"

#include "DirectionClipFixture.h"
#include "platform/Kernel/Debug.h"

namespace {

namespace AppClip = Application::Scene::Cut::Clip;
namespace Files = CutDataFiles;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace Application::Scene::Cut::Clip::DirectionClipFixture;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

class CharacterClips : public DirectionClips {
 protected:
  void Restart() {
    TearDown();
    recorder.calls.clear();
    SetUp();
  }
  int PassesUntilFinished(int limit) {
    int passes = 0;
    while (GetClip()->GetState() != static_cast<int>(Sch::ClipState::kFinished) && passes < limit) {
      Frame();
      ++passes;
    }
    return passes;
  }
};

TEST_F(CharacterClips, TurnWaitsForTheTurnAtMostNinetyPasses) {
  Start(Cut("TalmereTurnClip", 0, Files::TurnRecord(1.5f), kBoundActor, 0, 200 * kFrameTicks));
  // The first idle pass is the entry's: passes 1 to 89 wait, pass 90 ends it.
  EXPECT_EQ(PassesUntilFinished(150), AppClip::TalmereTurnClip::kMaxIdlePasses);
  ASSERT_EQ(recorder.Of("StartTurn").size(), 1u);
  ExpectNumbers(recorder.Of("StartTurn")[0], {1.5});

  Restart();
  Hero().turning = false;
  Start(Cut("TalmereTurnClip", 0, Files::TurnRecord(0.5f)));
  EXPECT_EQ(PassesUntilFinished(10), 1);  // the entry pass sees the turn done

  Restart();
  Start(Cut("TalmereTurnClip", 0, Files::TurnRecord(0.5f), kCommonActor));
  EXPECT_EQ(PassesUntilFinished(10), 1);  // no character: ends in its first pass
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(CharacterClips, FootstepTriggerFootAndOption) {
  struct Case {
    std::uint8_t foot, kind, option;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {11, 3, 1, {-1, 3, 1}}, {12, 3, 1, {12, 3, 1}}, {0, 0, 2, {-1, 0, 0}}, {255, 9, 0, {255, 9, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.foot));
    Restart();
    Start(Cut("TalmereFootstepTriggerClip", 0, Files::FootstepTriggerRecord(c.foot, c.kind, c.option)));
    Frame();
    ASSERT_EQ(recorder.Of("TriggerFootstep").size(), 1u);
    ExpectNumbers(recorder.Of("TriggerFootstep")[0], c.expected);
  }
  Restart();
  Start(Cut("TalmereFootstepOnOffClip", 0, Files::FootstepOnOffRecord(1)));
  Frame();
  ASSERT_EQ(recorder.Of("SetCutFootsteps").size(), 1u);
  ExpectNumbers(recorder.Of("SetCutFootsteps")[0], {1});
}

// The loop's end counts its length from its start: a loop that starts after
// its length still lasts its length.
TEST_F(CharacterClips, FootstepLoopEndsItsLengthAfterItsStart) {
  constexpr std::int32_t kStartFrames = 5, kLength = 3;
  Start(Cut("TalmereFootstepLoopTriggerClip", 0, Files::FootstepLoopRecord(kLength, 14, 2), kBoundActor,
            kStartFrames * kFrameTicks, 20 * kFrameTicks));
  EXPECT_EQ(GetClip()->GetEndFrame(), (kStartFrames + kLength) * kFrameTicks);
  Frame(15);
  const auto starts = recorder.Of("StartFootLoop");
  const auto ends = recorder.Of("EndFootLoop");
  ASSERT_EQ(starts.size(), 1u);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].frame - starts[0].frame, kLength);
  // A key, one entry {foot, kind, 0, 0}, flag clear, value 0.
  ExpectNumbers(starts[0], {1, 1, 14, 2, 0, 0, 0, 0});
  ExpectNumbers(ends[0], starts[0].numbers);
}

TEST_F(CharacterClips, IdleMotionNamesLongerThanTheCharacterKeepsAreRefused) {
  struct Case {
    std::string name;
    bool set;
  };
  const Case cases[] = {{"Walk01", true}, {"ABCDEFGHIJKLMNO", true}, {"ABCDEFGHIJKLMNOP", false}, {"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Start(Cut("TalmereNqIdleSetClip", 0, Files::IdleSetRecord(c.name)));
    Frame();
    const auto sets = recorder.Of("SetIdleMotion");
    ASSERT_EQ(sets.size(), c.set ? 1u : 0u);
    if (c.set) EXPECT_EQ(sets[0].text, c.name);
  }
}

TEST_F(CharacterClips, MotionBlendAndStatusValues) {
  struct Blend {
    std::uint32_t on;
    std::int32_t value;
    double expected;
  };
  for (const Blend& c : {Blend{0, 40, -1}, Blend{1, 40, 40}, Blend{7, -3, -3}}) {
    Restart();
    Start(Cut("TalmereNqMotionBlendOnOffClip", 0, Files::MotionBlendRecord(c.on, c.value)));
    Frame();
    ASSERT_EQ(recorder.Of("SetMotionBlend").size(), 1u);
    ExpectNumbers(recorder.Of("SetMotionBlend")[0], {c.expected});
  }
  struct Status {
    std::int32_t status;
    double delivered;
  };
  for (const Status& c : {Status{0, 0}, Status{1, 2}, Status{2, 1}, Status{7, -1}, Status{-1, -1}}) {
    SCOPED_TRACE(c.status);
    Restart();
    Start(Cut("TalmereStatusCallClip", 0, Files::StatusCallRecord(c.status)));
    Frame();
    ASSERT_EQ(recorder.Of("OnReceiveEvent").size(), 1u);
    ExpectNumbers(recorder.Of("OnReceiveEvent")[0],
                  {AppClip::IDirectionCharacter::kStatusEvent, c.delivered, 4});
  }
}

// Proxies of the action-call cut: 3 "alpha" (bound), 4 "beta" (unbound),
// 5 numbered 12 (bound).
class ActionCall : public CharacterClips {
 protected:
  void SetUp() override {
    CharacterClips::SetUp();
    alpha_ = std::make_unique<CharacterDouble>(recorder, "alpha", 0xC2000020u);
    twelve_ = std::make_unique<CharacterDouble>(recorder, "twelve", 0xC2000030u);
  }
  void TearDown() override {
    CharacterClips::TearDown();
    alpha_.reset();
    twelve_.reset();
  }
  void Play(const Bytes& record) {
    auto writer = Cut("TalmereActionCallClip", 0, record);
    writer.actors.push_back({1, 0, "alpha", 0, 0, 0, 0, ProxyRecord("alpha")});
    writer.actors.push_back({1, 0, "beta", 0, 0, 0, 0, ProxyRecord("beta")});
    writer.actors.push_back({1, 0, "twelve", 0, 0, 0, 0, ProxyRecord("", 12)});
    Start(writer);
    dynamic_cast<Sch::ProxyActor*>(GetScheduler()->GetActor(3))->SetOverrideSceneObject(alpha_.get());
    dynamic_cast<Sch::ProxyActor*>(GetScheduler()->GetActor(5))->SetOverrideSceneObject(twelve_.get());
    Frame();
  }
  static Files::ActionCallEntry Named(const std::string& name) { return {false, 0, name}; }
  static Files::ActionCallEntry Numbered(std::int32_t id) { return {true, id, {}}; }

  std::unique_ptr<CharacterDouble> alpha_;
  std::unique_ptr<CharacterDouble> twelve_;
};

TEST_F(ActionCall, TargetsInEntryOrderWithoutGaps) {
  Play(Files::ActionCallRecord(2, 3, 4401, Named("Empty"), {Named("alpha"), Named("beta"), Numbered(12)}));
  const auto queued = recorder.Of("QueueAction");
  ASSERT_EQ(queued.size(), 1u);
  // Kind 0, queue 5, the subject (the clip's own actor), the action, two targets.
  ExpectNumbers(queued[0], {0, 5, double(Hero().GetActorId()), 4401, 2, 0xC2000020u, 0xC2000030u});
}

TEST_F(ActionCall, SubjectsAndCallKinds) {
  struct Case {
    const char* name;
    std::uint8_t kind;
    Files::ActionCallEntry subject;
    double subjectId;  // 0: nothing queued
  };
  const Case cases[] = {{"kind 1 queues nothing", 1, Named("Empty"), 0},
                        {"empty subject", 2, Named(""), 0},
                        {"subject by name", 2, Named("alpha"), 0xC2000020u},
                        {"subject by number", 2, Numbered(12), 0xC2000030u},
                        {"unbound subject", 2, Named("beta"), 0},
                        {"unknown subject", 2, Named("gamma"), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Play(Files::ActionCallRecord(c.kind, 1, 7, c.subject, {Named("alpha")}));
    const auto queued = recorder.Of("QueueAction");
    if (c.subjectId == 0) {
      EXPECT_TRUE(queued.empty());
      continue;
    }
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].numbers[2], c.subjectId);
  }
}

// The signed count may claim up to 127 targets; the request holds 18, and
// entries are read only within the record.
TEST_F(ActionCall, TargetCountIsLimitedByTheRequestAndTheRecord) {
  Play(Files::ActionCallRecord(2, 127, 1, Named("Empty"),
                               std::vector<Files::ActionCallEntry>(30, Numbered(12))));
  ASSERT_EQ(recorder.Of("QueueAction").size(), 1u);
  EXPECT_EQ(Hero().lastRequest.targetCount, AppClip::ActionRequest::kMaxTargets);

  Restart();
  Play(Files::ActionCallRecord(2, 100, 1, Named("Empty"), {Numbered(12), Named("alpha")}));
  ASSERT_EQ(recorder.Of("QueueAction").size(), 1u);
  EXPECT_EQ(Hero().lastRequest.targetCount, 2);

  Restart();
  Play(Files::ActionCallRecord(2, -3, 1, Named("Empty"), {Numbered(12)}));
  ASSERT_EQ(recorder.Of("QueueAction").size(), 1u);
  EXPECT_EQ(Hero().lastRequest.targetCount, 0);
}

TEST_F(CharacterClips, EquipmentConstrainFlagAndName) {
  struct Case {
    const char* name;
    std::uint8_t version;
    std::int8_t keep;
    double attach;
  };
  const Case cases[] = {
      {"version 1 keeps no flag", 1, 1, 1}, {"version 2 keep", 2, 1, 0}, {"version 2 no keep", 2, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Files::EquipConstrainSpec spec;
    spec.slot = 3;
    spec.a = {1, 2, 3};
    spec.b = {4, 5, 6};
    spec.c = {7, 8, 9};
    spec.keep = c.keep;
    // Two entries: the clip names the second.
    spec.table = Files::AttachPointTable(11, "first");
    const Bytes second = Files::AttachPointTable(22, "hand_r");
    spec.nameOffset = static_cast<std::int32_t>(spec.table.size());
    spec.table.insert(spec.table.end(), second.begin(), second.end());
    Start(Cut("TalmereEquipConstrainClip", c.version, Files::EquipConstrainRecord(spec)));
    Frame();
    const auto calls = recorder.Of("ConstrainEquip");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "hand_r");
    ExpectNumbers(calls[0], {3, 1, 2, 3, 1, 4, 5, 6, 1, 7, 8, 9, 1, c.attach});
  }
}

TEST_F(CharacterClips, EquipmentNameOutsideTheRecordIsNotRead) {
  for (std::int32_t offset : {-4, 6, 1000, 0x7FFFFFF0}) {
    SCOPED_TRACE(offset);
    Restart();
    Files::EquipConstrainSpec spec;
    spec.table = {1, 0, 0, 0, 'a', 'b'};  // a name without its zero
    spec.nameOffset = offset;
    Start(Cut("TalmereEquipConstrainClip", 2, Files::EquipConstrainRecord(spec)));
    Frame();
    // The record is padded to 4 bytes with zeros, so offset 0 would find "ab".
    EXPECT_TRUE(recorder.Of("ConstrainEquip").empty());
  }
}

TEST_F(CharacterClips, EquipmentListenerCallsAndScale) {
  Start(Cut("TalmereEquipUnconstrainClip", 0, Files::EquipUnconstrainRecord(4)));
  Frame();
  ExpectNumbers(recorder.Of("UnconstrainEquip").at(0), {4});

  Restart();
  Start(Cut("TalmereEquipShowHideClip", 0, Files::EquipShowHideRecord(2, 0)));
  Frame();
  ExpectNumbers(recorder.Of("ShowHideEquip").at(0), {2, 0});

  Restart();
  Hero().hasListener = false;
  Start(Cut("TalmereEquipShowHideClip", 0, Files::EquipShowHideRecord(2, 1)));
  Frame();
  EXPECT_TRUE(recorder.calls.empty());

  struct Scale {
    std::uint8_t version;
    std::vector<double> expected;  // empty: nothing
  };
  for (const Scale& c : {Scale{0, {5, 1.5, 30, 0}}, Scale{1, {5, 1.5, 30, 1}}, Scale{2, {}}}) {
    SCOPED_TRACE(int(c.version));
    Restart();
    Start(Cut("TalmereEquipScaleClip", c.version, Files::EquipScaleRecord(5, 1.5f, 30, 1, c.version)));
    Frame();
    const auto calls = recorder.Of("ScaleEquip");
    ASSERT_EQ(calls.size(), c.expected.empty() ? 0u : 1u);
    if (!c.expected.empty()) ExpectNumbers(calls[0], c.expected);
  }
}

}  // namespace
