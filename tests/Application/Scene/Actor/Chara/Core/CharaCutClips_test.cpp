// Cut clips of the application played in one-clip cuts on a real character:
// the character answers the clips' parts through its cut services.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaCutServices.h"
#include "Application/Scene/Actor/Chara/Motion/CharaBattleHost.h"
#include "Application/Scene/Cut/Clip/Base/ICutCharacterReadiness.h"
#include "Application/Scene/Cut/Clip/Direction/DirectionClipSeams.h"
#include "Application/Scene/Cut/Clip/Direction/MotionClip.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "tests/Application/Scene/Actor/Chara/CharaMotionDoubles.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/Application/Scene/Actor/Chara/PhysicsInstanceDouble.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tools/CutData/BackgroundClipRecords.h"
#include "tools/CutData/CharacterClipRecords.h"
#include "tools/CutData/DirectionClipRecords.h"

namespace CharaMotionTest = Application::Scene::Actor::Chara::CharaMotionTest;
namespace CharaTest = Application::Scene::Actor::Chara::CharaTest;
namespace CharaControllerTest = Application::Scene::Actor::Chara::CharaControllerTest;

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace AppClip = Application::Scene::Cut::Clip;
namespace Files = CutDataFiles::Chara;
using Application::Scene::Actor::Chara::Core::CharaActor;

constexpr const char* kNames[] = {"TalmereSetPosClip",
                                  "TalmereCharaShadowOnOffClip",
                                  "TalmereFacialBlinkClip",
                                  "TalmereLightActorClip",
                                  "TalmerePhysicsIgnoreLookAtClip",
                                  "TalmereGetActorCategoryClip",
                                  "TalmereIKTargetLimitClip",
                                  "TalmerePhysicsEnableDrawClip",
                                  "TalmereCharaNodeGroupMaskClip",
                                  "TalmereCharaVisualClip",
                                  "TalmereTurnClip",
                                  "TalmereNqIdleSetClip",
                                  "TalmereNqMotionBlendOnOffClip",
                                  "TalmereFootstepLoopTriggerClip",
                                  "TalmereEquipScaleClip"};

class CharaCutClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    ClipHarnessTest::SetUp();
    SceneObjectStandIn() = chara_.chara;
    Register([](Sch::ClipFactory& registry) {
      auto& catalog = AppClip::GetTalmereClipClasses();
      for (const char* name : kNames)
        registry.Regist(name, catalog.ToCutCreator(catalog.FindClipCreator(name)));
      registry.Regist("MotionClip", &Sch::CreateClip<AppClip::TalmereMotionClip>);
    });
  }
  void Play(const char* name, const CutDataFiles::Bytes& record, int frames = 1) {
    Start(OneClipCut(name, 0, record, 20 * kFrameTicks, 0, kBoundActor));
    Frame(frames);
  }
  Application::Scene::Actor::Chara::Core::CharaActor& Chara() { return *chara_.chara; }

  CharaTest::Harness chara_;
};

TEST_F(CharaCutClips, SetPosPlacesAndTurnsTheCharacterAndSettles) {
  ASSERT_NE(chara_.chara, nullptr);
  Files::SetPosClipSpec spec;
  spec.position = {3, 4, 5};
  spec.rotation = {0, 0.75f, 0};
  spec.usePosition = spec.useRotation = {true, true, true};
  Play("TalmereSetPosClip", Files::SetPosRecord(spec));
  YORB::Ulka::Engine::Math::Vector p{};
  Chara().GetPosition(p);
  EXPECT_EQ(p.x, 3.0f);
  EXPECT_EQ(p.z, 5.0f);
  EXPECT_FLOAT_EQ(Chara().GetHeading(), 0.75f);
  EXPECT_EQ(Chara().GetPhysics().GetSettleCount(), 7);
}

TEST_F(CharaCutClips, ShadowLightAndBlinkClipsReachTheControllers) {
  Play("TalmereCharaShadowOnOffClip", Files::ShadowOnOffRecord(false, true, false, true));
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Chara().GetShadow().GetSwitch(i), i % 2 == 1) << i;
  Play("TalmereLightActorClip", Files::LightActorRecord(true));
  EXPECT_TRUE(Chara().GetStateBit(Application::Scene::Actor::Chara::Core::CharaActor::kLightActorSwitch));
  Play("TalmereFacialBlinkClip", Files::WordsRecord({5}));
  EXPECT_TRUE(Chara().GetBlink().GetPending().pending);
  EXPECT_EQ(Chara().GetBlink().GetPending().type, 5);
}

TEST_F(CharaCutClips, CategoryQueryAnswersTheCharactersBodyCategory) {
  // A character without an appearance has body category 0.
  Play("TalmereGetActorCategoryClip", Files::ActorQueryRecord(kBoundActor, 0));
  ASSERT_NE(GetClip(0), nullptr);
  EXPECT_EQ(GetClip(0)->GetValue16(), 0);
}

// The cut motion clip plays through the motion controller's handle form and
// stops its endless motion with force when the clip is asked to finish.
TEST_F(CharaCutClips, MotionClipPlaysAndStopsThroughTheMotionController) {
  CharaMotionTest::FakeMotionHost host;
  for (const char* part : {"cbnm_wave", "chnm_wave", "cfnm_wave", "cmnm_wave", "ctnm_wave"}) host.Add(part);
  Chara().GetMotion().SetHost(&host);
  CutDataFiles::MotionClipSpec spec;
  spec.loop = -1;
  spec.end = 5 * kFrameTicks;
  auto writer =
      OneClipCut("MotionClip", 0, CutDataFiles::MotionRecord(spec), 20 * kFrameTicks, 0, kBoundActor);
  writer.resourceTable = {{"cbnm_wave", 0}};
  Start(writer);
  Frame();
  auto* clip = dynamic_cast<AppClip::TalmereMotionClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(Chara().GetMotion().GetPendingCount() + Chara().GetMotion().GetLayerCount(), 1u);
  Chara().GetMotion().Update(1.0f);
  ASSERT_FALSE(host.started.empty());
  EXPECT_EQ(host.started.front(), "cbnm_wave");
  clip->SetFinishRequest(true);
  Frame(2);
  for (int i = 0; i < 40; ++i) Chara().GetMotion().Update(1.0f);
  EXPECT_EQ(Chara().GetMotion().GetLayerCount(), 0u) << "an endless motion stops with force";
  Chara().GetMotion().SetHost(nullptr);
}

// The bind clip's readiness phases follow the character's cut services.
TEST_F(CharaCutClips, BindReadinessIsTheCharactersCutReadiness) {
  auto* readiness = dynamic_cast<AppClip::ICutCharacterReadiness*>(SceneObjectStandIn());
  ASSERT_NE(readiness, nullptr);
  namespace Services = Application::Scene::Actor::Chara::Core;
  Application::Scene::Actor::Chara::Core::CharaActor* chara = chara_.chara;
  EXPECT_EQ(readiness->IsReady(), Services::IsCutBindReady(chara));
  EXPECT_EQ(readiness->AreResourcesReady(), Services::AreCutResourcesReady(chara));
  EXPECT_EQ(readiness->IsMotionReady(), Services::IsCutMotionReady(chara));
  EXPECT_EQ(readiness->HasPendingState(), Services::IsCutStatePending(chara));
  chara_.SetUp();
  EXPECT_EQ(readiness->IsReady(), Services::IsCutBindReady(chara));
  EXPECT_EQ(readiness->AreResourcesReady(), Services::AreCutResourcesReady(chara));
}

// The joint-limit side of a physics instance: one group "arm_ik" with the
// joint "hand_r" and the sub-joint "elbow"; records what it is given.
class RecordingJointLimits final : public Application::Scene::Actor::Chara::Core::IJointLimitTarget {
 public:
  std::int32_t FindGroup(const char* name) override { return std::string(name) == "arm_ik" ? 0 : -1; }
  std::int32_t FindJoint(std::int32_t, const char* name) override {
    return std::string(name) == "hand_r" ? 1 : -1;
  }
  void SetJointLimits(std::int32_t group, std::int32_t joint, const float (&d)[4]) override {
    limits.push_back({group, joint, {d[0], d[1], d[2], d[3]}});
  }
  void ClearJointLimits(std::int32_t, std::int32_t) override { ++cleared; }
  std::int32_t FindSubJoint(std::int32_t, const char* name) override {
    return std::string(name) == "elbow" ? 2 : -1;
  }
  void SetSubJoint(std::int32_t, std::int32_t sub, const Vector (&values)[8], float w) override {
    subJoint = sub;
    weight = w;
    std::copy(std::begin(values), std::end(values), subValues);
  }
  void ClearSubJoint(std::int32_t, std::int32_t) override {}
  struct Limits {
    std::int32_t group, joint;
    float d[4];
  };
  std::vector<Limits> limits;
  int cleared = 0;
  std::int32_t subJoint = -1;
  float weight = 0.0f;
  Vector subValues[8] = {};
};

// The IK clip's request becomes a joint-limit entry applied at once: the
// set-up is the group, the target the joint, limits 0-3 with the offsets
// 4 and 5 in degrees, the node entries sub-joint items (vectors G D H E C F
// A B, weight 1/3); an unknown node is skipped.
TEST_F(CharaCutClips, IKLimitsReachTheCharactersJointLimits) {
  RecordingJointLimits target;
  Chara().GetJointLimits().SetTarget(&target);
  auto writer = OneClipCut("TalmereIKTargetLimitClip", 0, {}, 20 * kFrameTicks, 0, kBoundActor);
  Files::IKLimitClipSpec spec;
  spec.setupName = static_cast<std::int16_t>(writer.AddString("arm_ik"));
  spec.targetName = static_cast<std::int16_t>(writer.AddString("hand_r"));
  spec.limits = {0.1f, 0.2f, 0.3f, 0.4f, 0.05f, -0.5f};
  for (const char* node : {"elbow", "knee"}) {
    Files::IKLimitEntrySpec entry;
    entry.nodeName = static_cast<std::int16_t>(writer.AddString(node));
    for (std::size_t v = 0; v < 24; ++v) entry.vectors[v] = static_cast<float>(v);
    spec.entries.push_back(entry);
  }
  writer.blocks[0].clips[0].record = Files::IKTargetLimitRecord(spec);
  Start(writer);
  Frame();
  ASSERT_EQ(target.limits.size(), 1u);
  const double l[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.05f, -0.5f};
  const double toDegrees = 180.0 / 3.14159265358979323846;
  const double expected[4] = {(l[0] + l[4]) * toDegrees, (l[1] + l[4]) * toDegrees, (l[3] + l[5]) * toDegrees,
                              (l[2] + l[5]) * toDegrees};
  EXPECT_EQ(target.limits[0].joint, 1);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(target.limits[0].d[i], expected[i], 1e-4) << i;
  EXPECT_EQ(target.subJoint, 2);
  EXPECT_FLOAT_EQ(target.weight, 1.0f / 3.0f);
  // Vector n of the entry is (3n, 3n + 1, 3n + 2, 1); the sub-joint takes them as G D H E C F A B.
  const int order[8] = {6, 3, 7, 4, 2, 5, 0, 1};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(target.subValues[i].x, 3.0f * order[i]) << i;
    EXPECT_EQ(target.subValues[i].w, 1.0f) << i;
  }
  Chara().GetJointLimits().SetTarget(nullptr);
}

// A physics draw list stays in force while its clip runs and is withdrawn
// by the clip's end with the same frame word.
TEST_F(CharaCutClips, PhysicsDrawListsLastTheirClipsSpan) {
  const std::vector<Files::PhysicsDrawEntrySpec> entries = {{7, 6, 0x04, "cloth"},
                                                            {-2, 9, 0x03, "hair_back"}};
  Start(OneClipCut("TalmerePhysicsEnableDrawClip", 0, Files::PhysicsEnableDrawRecord(3, entries),
                   20 * kFrameTicks, 0, kBoundActor));
  Frame();
  ASSERT_EQ(Chara().GetPhysicsDrawLists().size(), 1u);
  const auto& list = Chara().GetPhysicsDrawLists()[0];
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(list.entries[0].name, "cloth");
  EXPECT_TRUE(list.entries[0].flag);
  EXPECT_EQ(list.entries[1].name, "hair_back");
  EXPECT_EQ(list.entries[1].value, -2);
  EXPECT_FALSE(list.entries[1].flag);
  Frame(6);
  EXPECT_TRUE(Chara().GetPhysicsDrawLists().empty());
}

// Node groups are taken modulo 32: group 33 hides group 1; showing it again
// clears the bit.
TEST_F(CharaCutClips, NodeGroupMaskClipsSetTheCharactersMask) {
  Play("TalmereCharaNodeGroupMaskClip", Files::NodeGroupMaskRecord(33, false));
  EXPECT_EQ(Chara().GetNodeGroupMask(), 0x2u);
  Play("TalmereCharaNodeGroupMaskClip", Files::NodeGroupMaskRecord(5, false));
  EXPECT_EQ(Chara().GetNodeGroupMask(), 0x22u);
  Play("TalmereCharaNodeGroupMaskClip", Files::NodeGroupMaskRecord(1, true));
  EXPECT_EQ(Chara().GetNodeGroupMask(), 0x20u);
}

// The visual clip changes one whole appearance field, named by its
// appearance attribute number; parts of a field and unknown numbers change
// nothing.
TEST_F(CharaCutClips, VisualClipsChangeOneAppearanceField) {
  struct Case {
    const char* name;
    std::int32_t selector;
    std::size_t word;  // -1: none
  };
  const Case cases[] = {{"model code", 6, 0},          {"scale entry", 7, 1},
                        {"category 0 index 5", 24, 5}, {"weapon slot 0", 25, 6},
                        {"weapon slot 6", 31, 12},     {"head", 32, 13},
                        {"belt-pouch", 37, 18},        {"neck", 38, 19},
                        {"left ring finger", 46, 27},  {"hair number", 8, SIZE_MAX},
                        {"colour part", 23, SIZE_MAX}, {"unknown", 47, SIZE_MAX}};
  std::uint32_t value = 0x101;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = Chara().GetIncomingAppearance().words;
    Play("TalmereCharaVisualClip", Files::CharaVisualRecord(c.selector, static_cast<std::int32_t>(value)));
    auto expected = before;
    if (c.word != SIZE_MAX) expected[c.word] = value;
    EXPECT_EQ(Chara().GetIncomingAppearance().words, expected);
    ++value;
  }
}

// The direction clips reach the real character: a turn runs on its move
// controller, the idle name and the motion blend are set, a foot loop plays
// under a key of its own while its clip runs.
TEST_F(CharaCutClips, DirectionClipsTurnSetTheIdleAndLoopFootsteps) {
  auto* direction = dynamic_cast<AppClip::IDirectionCharacter*>(SceneObjectStandIn());
  ASSERT_NE(direction, nullptr);
  EXPECT_EQ(direction->GetActorId(), Chara().GetId());

  Play("TalmereTurnClip", CutDataFiles::TurnRecord(1.5f));
  EXPECT_EQ(Chara().GetMove().GetTurnState(),
            Application::Scene::Actor::Chara::Core::CharaMoveController::kTurnRunning);
  EXPECT_TRUE(direction->IsTurning());

  Play("TalmereNqIdleSetClip", CutDataFiles::IdleSetRecord("cbnm_id7"));
  EXPECT_EQ(Chara().GetFaceOverlay().GetExpressionName(), "cbnm_id7");
  Play("TalmereNqMotionBlendOnOffClip", CutDataFiles::MotionBlendRecord(1, 12));
  EXPECT_EQ(Chara().GetNqBlendFrames(), 12);
  Play("TalmereNqMotionBlendOnOffClip", CutDataFiles::MotionBlendRecord(0, 12));
  EXPECT_EQ(Chara().GetNqBlendFrames(), -1);

  std::vector<std::string> loops;
  Chara().GetFootLoops().SetLoopHandlers(
      [&](std::uint8_t sound, std::uint8_t foot) {
        loops.push_back("start " + std::to_string(sound) + "/" + std::to_string(foot));
      },
      [&](std::uint8_t sound) { loops.push_back("end " + std::to_string(sound)); });
  Play("TalmereFootstepLoopTriggerClip", CutDataFiles::FootstepLoopRecord(3, 4, 2));
  EXPECT_NE(Chara().GetFootLoops().GetCurrentKey(), 0u);
  EXPECT_EQ(loops, (std::vector<std::string>{"start 4/2"}));
  Frame(5);
  EXPECT_EQ(loops, (std::vector<std::string>{"start 4/2", "end 4"}));
  EXPECT_EQ(Chara().GetFootLoops().GetCurrentKey(), 0u);
  Chara().GetFootLoops().SetLoopHandlers({}, {});
}

// A queued action becomes the 416-byte request record: kind, queue, subject,
// action id, the target count and the targets in entry order.
TEST_F(CharaCutClips, QueuedActionsBecomeTheCharactersRequestRecord) {
  auto* direction = dynamic_cast<AppClip::IDirectionCharacter*>(SceneObjectStandIn());
  ASSERT_NE(direction, nullptr);
  AppClip::ActionRequest request;
  request.kind = 3;
  request.subjectId = 0x10000021;
  request.actionId = 0x0B000007;
  request.targetCount = 2;
  request.targets[0] = {0x10000031, {1, 2, 3, 4}};
  request.targets[1] = {0x10000032, {5, 6, 7, 8}};
  const std::uint32_t before = Chara().GetActions().GetRequestCount();
  direction->QueueAction(request);
  ASSERT_EQ(Chara().GetActions().GetRequestCount(), before + 1);
  const auto& record = Chara().GetActions().GetLastRequest();
  EXPECT_EQ(record.Word(0), 3u);
  EXPECT_EQ(record.GetChannel(), 5u);
  EXPECT_EQ(record.GetActorId(), 0x10000021u);
  EXPECT_EQ(record.GetActionId(), 0x0B000007u);
  EXPECT_EQ(record.Half(48), 2u);
  EXPECT_EQ(record.Word(56), 0x10000031u);
  EXPECT_EQ(record.Word(56 + 16), 4u);
  EXPECT_EQ(record.Word(76), 0x10000032u);
  EXPECT_EQ(record.Word(76 + 4), 5u);
  EXPECT_EQ(record.Word(96), 0u);
}

// Body-part resets fade the named physics chain in, only once the motion
// controller is ready; the end of the auto wave fades out each of the five
// body chains the model has.
TEST_F(CharaCutClips, BodyPartResetsAndTheWavesEndFadeThePhysicsChains) {
  struct Source final : Application::Scene::Actor::Chara::Core::ICharaPhysicsSource {
    YORB::Ulka::Engine::Fw::SceneObject::Controllers::IPhysicsInstance* GetPhysicsInstance() override {
      return &instance;
    }
    CharaControllerTest::PhysicsInstanceDouble instance;
  } source;
  source.instance.entries = {"y_hara", "skirt", "y_asi_l"};
  Chara().GetPhysicsSwitches().SetPhysicsSource(&source);
  auto* facial = dynamic_cast<AppClip::ICharaFacial*>(SceneObjectStandIn());
  ASSERT_NE(facial, nullptr);
  facial->ResetBodyPart("skirt");
  EXPECT_TRUE(source.instance.fades.empty()) << "no motion controller ready yet";
  chara_.SetUp();
  facial->ResetBodyPart("skirt");
  facial->ResetBodyPart("cape");
  EXPECT_EQ(source.instance.fades, (std::vector<std::string>{"in skirt 0.000"}));
  source.instance.fades.clear();
  facial->EndAutoWave(0);
  EXPECT_EQ(source.instance.fades, (std::vector<std::string>{"out y_hara 0.000", "out y_asi_l 0.000"}));
  Chara().GetPhysicsSwitches().SetPhysicsSource(nullptr);
}

// The battle host's action-queue data is the status change queue: a
// result is known as a last hit while a marked stance (bits 26 and 27)
// waits before its ticket, and marking it done applies what waited for it.
TEST_F(CharaCutClips, TheBattleHostsResultIdsAreTheStatusQueuesTickets) {
  auto host = Application::Scene::Actor::Chara::Core::MakeCharaBattleHost(Chara());
  auto& queue = Chara().GetStatusQueue();
  constexpr std::int32_t kMarked = (1 << 26) | (1 << 27) | 5;
  queue.PushStatus(2);  // the first status applies at once
  queue.SetTicket(7);
  queue.PushStance(kMarked);
  queue.PushStatus(9);
  queue.SetTicket(8);
  queue.PushStance(3);
  EXPECT_FALSE(host->ActionQueuesKnow(7)) << "nothing waits before ticket 7";
  EXPECT_TRUE(host->ActionQueuesKnow(8));
  EXPECT_FALSE(host->ActionQueuesKnow(0));
  host->MarkResultDone(8);
  EXPECT_EQ(queue.GetAppliedStance(), kMarked);
  EXPECT_EQ(queue.GetAppliedStatus(), 9);
  EXPECT_EQ(queue.GetPendingCount(), 1u) << "ticket 8's own change stays";
  EXPECT_FALSE(host->ActionQueuesKnow(8));
}

}  // namespace
