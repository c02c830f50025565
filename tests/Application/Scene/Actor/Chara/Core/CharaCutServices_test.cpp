// The services cut clips call on a character, the clip listener's weapon
// slots, and the set-up, reset and destruction of the character.

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaActorClipListener.h"
#include "Application/Scene/Actor/Chara/Core/CharaCutServices.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/support/FrameUnitSteps.h"

namespace {

using namespace Application::Scene::Actor::Chara::CharaTest;
namespace Chara = Application::Scene::Actor::Chara;
using Chara::Core::CharaActorClipListener;
using Chara::Core::CharaWeaponController;

TEST(CharaCutServices, EveryServiceToleratesANullCharacter) {
  CharaActor* none = nullptr;
  const Vector v{1.0f, 2.0f, 3.0f, 1.0f};
  Chara::Core::BeginCutTurn(none, 1.0f);
  EXPECT_FALSE(Chara::Core::IsCutTurning(none));
  Chara::Core::SetCutPosition(none, v, true);
  Chara::Core::SetCutHeading(none, v, true);
  Chara::Core::SetNqIdleName(none, "cbnm_id3");
  Chara::Core::SetNqMotionBlend(none, true, 4);
  Chara::Core::StartNqAction(none, "x");
  Chara::Core::EndNqAction(none, "x");
  Chara::Core::PutActionLog(none, 1, 2);
  Chara::Core::KickSubStatusSchedule(none, 1, 2);
  EXPECT_FALSE(Chara::Core::CallAction(none, Chara::Movement::CharaActionRequest{}));
  Chara::Core::SelectAction(none, "mag_r1", 0, 1, 2);
  Chara::Core::SelectAttackAction(none, "a");
  Chara::Core::SelectDamageAction(none, "d");
  Chara::Core::SetMainStatusDummy(none, 3);
  Chara::Core::PlayCutCharaSound(none, 7, 1, -1, false);
  Chara::Core::TriggerFootstep(none, 1, 0, false);
  Chara::Core::RequestCutQuake(none, 10, 10);
  Chara::Core::LookAtCutLocator(none, 0, nullptr, "EID_HEAD", 1.0f, v);
  Chara::Core::LookAtCutPoint(none, 0, v, 1.0f);
  Chara::Core::LookAtCutDirection(none, 0, 0.1f, 0.2f, 1.0f);
  Chara::Core::SetLookAtHold(none, 0, true);
  Chara::Core::DrawAttention(none, {});
  Chara::Core::RequestBlinkMode(none, 1);
  Chara::Core::RequestLipSync(none, 2, 3);
  Chara::Core::SuppressBlink(none, 5.0f);
  Chara::Core::SuppressLipSync(none, 5.0f);
  Chara::Core::SetFacialPose(none, "f", 0, 10, -1);
  Chara::Core::ScaleToCibbScale(none, 3.0f);
  Chara::Core::ScaleTo(none, v, 3.0f, true);
  Chara::Core::ScaleToPreset(none, 1, 3.0f);
  Chara::Core::StartColorFade(none, v, v, 15, 3);
  Chara::Core::PlayShapeAnimation(none, "s", 1.0f, 3);
  Chara::Core::SetCutAppearanceField(none, 1, 0, 5);
  Chara::Core::SetShadowSwitches(none, true, true, true, true);
  Chara::Core::SetLightActorSwitch(none, true);
  Chara::Core::StartAutoWave(none, 50);
  Chara::Core::EndAutoWave(none, true);
  Chara::Core::StopClientMovement(none, 1.0f);
  Chara::Core::StopServerMovement(none, 1.0f);
  EXPECT_EQ(Chara::Core::GetActorNumber(none), -1);
  EXPECT_EQ(Chara::Core::GetActorCategory(none).bodyCategory, 0);
  Chara::Core::TakeOverCutResources(none, {}, "cut", true, true);
  Chara::Core::GiveBackCutResources(none, nullptr);
  EXPECT_FALSE(Chara::Core::LoadCutDataSet(none, "cut", "x"));
  EXPECT_FALSE(Chara::Core::IsCutBindReady(none));
  EXPECT_FALSE(Chara::Core::AreCutResourcesReady(none));
  EXPECT_FALSE(Chara::Core::IsCutMotionReady(none));
  EXPECT_FALSE(Chara::Core::IsCutStatePending(none));
  // The clip listener too, and for an actor that is not a character.
  CharaActorClipListener listener;
  listener.SetVisible(nullptr, true);
  listener.RequestWeaponReplace(nullptr, 0);
  listener.StartWeaponScaleFade(nullptr, 0, 2.0f, 3, true);
  listener.ReleaseCut(nullptr, nullptr);
  Application::Scene::Actor::TalmereActor plain("plain", 26, nullptr, 1);
  listener.SetWeaponShowWithOwner(&plain, 0, false);
}

TEST(CharaCutServices, ActionSelectionByName) {
  struct Case {
    const char* name;
    std::uint32_t channel;  // 0: no request
    std::uint32_t actionId;
    bool logged;
  };
  const Case cases[] = {
      {"mag_l12", 8, (112u << 24) | 12u, true},
      {"mag_r", 7, 111u << 24, true},
      {"mag_r3", 7, (111u << 24) | 3u, true},
      // The number is read after the first five characters, wherever the
      // marker stands: "l4" reads as 0.
      {"xmag_l4", 8, 112u << 24, true},
      {"cft1", 0, 0, true},
      {"attack", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    Chara::Core::SelectAction(h.chara, c.name, 77, 5, 6);
    if (c.channel != 0) {
      ASSERT_EQ(h.chara->GetActions().GetRequestCount(), 1u);
      EXPECT_EQ(h.chara->GetActions().GetLastRequest().GetChannel(), c.channel);
      EXPECT_EQ(h.chara->GetActions().GetLastRequest().GetActionId(), c.actionId);
    } else {
      EXPECT_EQ(h.chara->GetActions().GetRequestCount(), 0u);
    }
    const auto logs = h.sink.Of(CharaCommand::kEventActionLog);
    EXPECT_EQ(logs.size(), c.logged ? 1u : 0u);
    if (c.logged) EXPECT_EQ(logs[0].payload, (std::vector<std::uint8_t>{5, 0, 0, 0, 6, 0, 0, 0}));
    if (!c.logged) EXPECT_EQ(h.chara->GetTargetMotion().GetTarget(), 77);
  }
  Harness h;
  Chara::Core::SelectAction(h.chara, "cft1", 0, 0, 0);
  EXPECT_EQ(h.chara->GetPendingChannels(), (std::array<std::uint32_t, 3>{900, 900, 900}));
  h.chara->GetSubStatus().SetPackedChannelWord(0x5300);
  Chara::Core::SelectAction(h.chara, "cft0", 0, 0, 0);
  EXPECT_EQ(h.chara->GetPendingChannels(), (std::array<std::uint32_t, 3>{903, 906, 911}));
}

TEST(CharaCutServices, ActorCategoryByVisualKindAndNumber) {
  struct Case {
    std::int32_t kind, number, category;
  };
  const Case cases[] = {{0, 3, 3}, {0, 7, 3}, {0, 9, 3},  {0, 5, 1}, {0, 6, 1},
                        {0, 1, 2}, {0, 0, 2}, {0, -1, 0}, {1, 3, 0}, {2, 5, 0}};
  for (const Case& c : cases) {
    Harness h;
    h.chara->GetVisual().SetModel(c.kind, c.number);
    const auto category = Chara::Core::GetActorCategory(h.chara);
    EXPECT_EQ(category.visualKind, c.kind);
    EXPECT_EQ(category.bodyCategory, c.category) << c.kind << " " << c.number;
    EXPECT_EQ(Chara::Core::GetActorNumber(h.chara), c.number);
  }
}

TEST(CharaCutServices, ModelCodesAndResourceKeys) {
  Harness h;
  char code[8] = {};
  const std::pair<std::int32_t, const char*> cases[] = {{0, "c012"}, {1, "m012"}, {2, "w012"}, {3, "c000"}};
  for (const auto& [kind, expected] : cases) {
    h.chara->GetVisual().SetModel(kind, 12);
    h.chara->GetVisual().GetModelCode(code, sizeof code);
    EXPECT_STREQ(code, expected);
  }
  // Keys hold the last 15 characters, NUL-padded.
  const auto key = Chara::Core::MakeCutResourceKey("abcdefghijklmnopqrst");
  EXPECT_EQ(std::memcmp(key.bytes, "fghijklmnopqrst", 15), 0);
  EXPECT_EQ(key.bytes[15], 0u);
}

TEST(CharaCutServices, AttentionWithoutFalloffGivesEveryOtherCharacterTheBasePriority) {
  Harness h;
  auto* other = dynamic_cast<CharaActor*>(
      h.container.CreateActorWithId(TalmereActorFactory::kCharacter, kId + 1, "npc1"));
  auto* far = dynamic_cast<CharaActor*>(
      h.container.CreateActorWithId(TalmereActorFactory::kCharacter, kId + 2, "npc2"));
  ASSERT_NE(other, nullptr);
  ASSERT_NE(far, nullptr);
  far->SetPosition(Vector{30.0f, 0.0f, 0.0f, 1.0f});
  Chara::Core::AttentionParameters p;
  p.base = 40;
  p.falloff = 0;
  p.decay = 2;
  p.locator = "EID_HEAD";
  Chara::Core::DrawAttention(h.chara, p);
  for (CharaActor* c : {other, far}) {
    const auto& r = c->GetLookAt().GetLastRequest();
    EXPECT_EQ(r.layer, 1);
    EXPECT_EQ(r.priority, 40);
    EXPECT_EQ(r.target, h.chara->GetId());
    EXPECT_EQ(r.delay, 0);                            // a wait range of 0 draws 0
    EXPECT_EQ(c->GetLookAt().GetRequestCount(), 2u);  // joints 0 and 1
  }
  // The character itself is not asked, and a priority that is not higher
  // than the joint's own changes nothing.
  EXPECT_EQ(h.chara->GetLookAt().GetRequestCount(), 0u);
  Chara::Core::DrawAttention(h.chara, p);
  EXPECT_EQ(other->GetLookAt().GetRequestCount(), 2u);
  // With fall-off the farther one gets less: 40 - 1 x (900 - 0).
  p.base = 1000;
  p.falloff = 1;
  Chara::Core::DrawAttention(h.chara, p);
  EXPECT_EQ(far->GetLookAt().GetLastRequest().priority, 100);
  EXPECT_EQ(other->GetLookAt().GetLastRequest().priority, 1000);
}

TEST(CharaCutServices, WeaponSlotSettersIgnoreSlotsAbove8) {
  Harness h;
  CharaActorClipListener& listener = h.chara->GetCharaClipListener();
  const auto& weapons = h.chara->GetWeapons();
  std::array<std::uint32_t, 9> before{};
  for (std::uint32_t s = 0; s < 9; ++s) before[s] = weapons.GetSlotFlags(s);
  for (std::int32_t slot : {9, 10, -1}) {
    listener.RequestWeaponReplace(h.chara, slot);
    listener.SetWeaponShowWithOwner(h.chara, slot, false);
    listener.SetWeaponValueA(h.chara, slot, 3);
  }
  for (std::uint32_t s = 0; s < 9; ++s) EXPECT_EQ(weapons.GetSlotFlags(s), before[s]);
  // Slot 8 works: placement command 1, shown cleared, values with the
  // hand-over bit.
  listener.RequestWeaponReplace(h.chara, 8);
  EXPECT_EQ((weapons.GetSlotFlags(8) >> 3) & 0xFu, 1u);
  listener.SetWeaponShowWithOwner(h.chara, 8, false);
  EXPECT_EQ(weapons.GetSlotFlags(8) & CharaWeaponController::kShownWithOwner, 0u);
  listener.SetWeaponValueA(h.chara, 8, 6);
  EXPECT_EQ((weapons.GetSlotFlags(8) >> 20) & 3u, 2u);
  EXPECT_NE(weapons.GetSlotFlags(8) & CharaWeaponController::kHandOver, 0u);
  listener.SetWeaponValueB(h.chara, 8, 1);
  EXPECT_EQ((weapons.GetSlotFlags(8) >> 22) & 3u, 1u);
}

TEST(CharaCutServices, TheCharactersListenerKeepsPlayCutAndShowsThroughFlagA) {
  Harness h;
  h.chara->Initialize();
  // OnCreate registered the character's listener.
  auto* listener = dynamic_cast<CharaActorClipListener*>(h.chara->GetClipListener());
  ASSERT_NE(listener, nullptr);
  listener->SetVisible(h.chara, true);
  EXPECT_NE(h.chara->GetVisible().GetFlags() & (1u << 2), 0u);
  // PlayCut keeps the base's meaning: with no cut of that key nothing
  // happens, and in particular no cut is released.
  listener->PlayCut(h.chara, {});
  EXPECT_TRUE(h.chara->GetCharaCutSceneManager().GetCutSceneObjectContainer()->GetHandles().empty());
  EXPECT_NE(h.chara->GetSchEffectController(), nullptr);
}

TEST(CharaCutServices, SetPositionHeadingAndSettle) {
  Harness h;
  Chara::Core::SetCutPosition(h.chara, Vector{3.0f, 4.0f, 5.0f, 0.0f}, false);
  Vector p{};
  h.chara->GetPosition(p);
  EXPECT_EQ(p.x, 3.0f);
  EXPECT_EQ(p.w, 1.0f);
  EXPECT_EQ(h.chara->GetPhysics().GetSettleCount(), 0);
  // The move controller refreshes the status before it places, then the cut service.
  EXPECT_EQ(h.trace.Count("MainStatus.Refresh"), 2u);
  Chara::Core::SetCutHeading(h.chara, Vector{0.0f, 0.75f, 0.0f, 0.0f}, true);
  EXPECT_FLOAT_EQ(h.chara->GetHeading(), 0.75f);
  EXPECT_EQ(h.chara->GetPhysics().GetSettleCount(), 7);
  // The settle count saturates at 7 and falls by one per later hook.
  Chara::Core::SetCutPosition(h.chara, Vector{}, true);
  EXPECT_EQ(h.chara->GetPhysics().GetSettleCount(), 7);
  h.chara->OnUpdateEnd();
  EXPECT_EQ(h.chara->GetPhysics().GetSettleCount(), 6);
}

TEST(CharaCutServices, NqBlendGatesTheOverlayRequests) {
  Harness h;
  Chara::Core::StartNqAction(h.chara, "m");
  EXPECT_EQ(h.trace.Count("FaceOverlay.RequestStart"), 0u);
  Chara::Core::SetNqMotionBlend(h.chara, true, 6);
  Chara::Core::StartNqAction(h.chara, "m");
  Chara::Core::EndNqAction(h.chara, "m");
  EXPECT_EQ(h.trace.Count("FaceOverlay.RequestStart"), 1u);
  EXPECT_EQ(h.trace.Count("FaceOverlay.RequestEnd"), 1u);
  Chara::Core::SetNqMotionBlend(h.chara, false, 6);
  EXPECT_EQ(h.chara->GetNqBlendFrames(), -1);
  Chara::Core::SetNqIdleName(h.chara, "cbnm_id3_longer_name");
  EXPECT_EQ(h.chara->GetFaceOverlay().GetExpressionName(), "cbnm_id3_longer");
}

TEST(CharaCutServices, SubStatusKickAppliesTheQueueThenSendsEvent65) {
  Harness h;
  Chara::Core::KickSubStatusSchedule(h.chara, 0x01020304, 9);
  EXPECT_EQ(h.trace.Count("StatusQueue.ApplyUntil"), 1u);
  const auto events = h.sink.Of(CharaCommand::kEventSubStatusKick);
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].payload.size(), 64u);
  EXPECT_EQ(events[0].payload[0], 4u);
  EXPECT_EQ(events[0].payload[4], 9u);
  for (std::size_t i = 8; i < 64; ++i) EXPECT_EQ(events[0].payload[i], 0u);
}

TEST(CharaCutServices, BlinkAndLipRequestsWhileSuspended) {
  Harness h;
  Chara::Core::RequestBlinkMode(h.chara, 5);
  EXPECT_TRUE(h.chara->GetBlink().GetPending().pending);
  EXPECT_EQ(h.chara->GetBlink().GetPending().type, 5);
  h.chara->GetBlink().Reset();
  Chara::Core::SuppressBlink(h.chara, 10.0f);
  // A reset leaves random blinking pending (the first update blinks once).
  Chara::Core::RequestBlinkMode(h.chara, 3);  // dropped
  EXPECT_EQ(h.chara->GetBlink().GetPending().type, 1);
  Chara::Core::RequestBlinkMode(h.chara, 2);  // taken, the flag unchanged
  EXPECT_EQ(h.chara->GetBlink().GetPending().type, 2);
  EXPECT_TRUE(h.chara->GetBlink().GetPending().pending);
  Chara::Core::SuppressLipSync(h.chara, 4.0f);
  Chara::Core::RequestLipSync(h.chara, 1, 7);
  EXPECT_EQ(h.chara->GetLip().GetPending().type, 3) << "dropped: the lips stay off";
  Chara::Core::RequestLipSync(h.chara, 3, 7);
  EXPECT_EQ(h.chara->GetLip().GetPending().value, 7);
  EXPECT_FALSE(h.chara->GetLip().GetPending().pending);
}

TEST(CharaCutServices, CutDataSetLoadAndBindReadiness) {
  Harness h;
  EXPECT_FALSE(Chara::Core::IsCutBindReady(h.chara));
  EXPECT_TRUE(Chara::Core::LoadCutDataSet(h.chara, "ev0101", "x"));
  // Without files both phases of the data set end inside the load.
  EXPECT_TRUE(h.chara->GetSwitch4());
  EXPECT_STREQ(h.chara->GetCutVisual().GetName(), "ev0101");
  // A failed load sets switch 4 again.
  EXPECT_FALSE(Chara::Core::LoadCutDataSet(h.chara, "", "x"));
  EXPECT_TRUE(h.chara->GetSwitch4());
  EXPECT_FALSE(Chara::Core::AreCutResourcesReady(h.chara));
  h.SetUp();
  EXPECT_TRUE(Chara::Core::IsCutBindReady(h.chara));
  EXPECT_TRUE(Chara::Core::AreCutResourcesReady(h.chara));
  EXPECT_TRUE(Chara::Core::IsCutMotionReady(h.chara));
  // An appearance change makes it unstable until the rebuild.
  h.Send(CharaCommand::kAppearance, AppearanceRecord{});
  EXPECT_FALSE(Chara::Core::IsCutBindReady(h.chara));
  EXPECT_TRUE(Chara::Core::IsCutStatePending(h.chara));
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_FALSE(Chara::Core::IsCutStatePending(h.chara));
  EXPECT_TRUE(Chara::Core::IsCutBindReady(h.chara));
}

TEST(CharaActorLife, SetUpAndResetBracketTheReadyState) {
  Harness h;
  EXPECT_FALSE(h.chara->IsCharaReady());
  EXPECT_EQ(h.chara->GetStanceKind(), 235u);
  EXPECT_EQ(h.chara->GetPendingChannel2(), 201u);
  EXPECT_EQ(h.chara->GetPendingChannels(), (std::array<std::uint32_t, 3>{917, 917, 917}));
  EXPECT_EQ(h.chara->GetMainStatusKind(), 2u);
  EXPECT_STREQ(h.chara->GetDrawLayerName(), "CHR");
  EXPECT_EQ(h.chara->GetCameraLocators()[0], -1);
  h.SetUp();
  EXPECT_TRUE(h.chara->IsCharaReady());
  EXPECT_TRUE(h.chara->IsSetUpComplete());
  EXPECT_TRUE(h.chara->GetShadow().GetSwitch(0));
  EXPECT_FALSE(h.chara->GetShadow().GetSwitch(1));
  EXPECT_TRUE(h.chara->GetShadow().GetSwitch(3));
  // No 'cibb' record: no hit points and flag bit 6 clear.
  EXPECT_EQ(h.chara->GetCibb(), nullptr);
  EXPECT_EQ(h.chara->GetHitPoints()[0], 0);
  EXPECT_FALSE(h.chara->GetStateBit(CharaActor::kLookAtOption));
  // The model's box went to the element (halved in x and z).
  const auto boxes = h.sink.Of(CharaCommand::kEventBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].payload.size(), 32u);

  h.chara->SetPendingChannel2(300);
  h.chara->SetSwitch3(true);
  h.Send(CharaCommand::kReset, std::uint8_t{0});
  EXPECT_FALSE(h.chara->IsCharaReady());
  EXPECT_FALSE(h.chara->IsSetUpComplete());
  EXPECT_FALSE(h.chara->GetSwitch3());
  EXPECT_TRUE(h.chara->GetSwitch2());
  EXPECT_EQ(h.chara->GetPendingChannel2(), 201u);
  EXPECT_FALSE(h.chara->GetStateBit(CharaActor::kChannel2Pending));
}

TEST(CharaActorLife, DestroyingACharacterThatNeverFinishedItsSetUpResets) {
  RecordingTrace trace;
  {
    TalmereActorContainer container;
    Chara::Core::RegisterCharaActorCreator(container.GetFactory());
    auto* chara =
        dynamic_cast<CharaActor*>(container.CreateActorWithId(TalmereActorFactory::kCharacter, kId, "pc"));
    ASSERT_NE(chara, nullptr);
    chara->SetCallTrace(&trace);
    // An appearance arrived but no frame ran.
    const AppearanceRecord record{};
    chara->Dispatch(CharaCommand::kAppearance, &record, sizeof record);
    trace.calls.clear();
  }
  EXPECT_EQ(trace.Count("Action.Reset"), 1u);
  EXPECT_EQ(trace.Count("Visual.Unload"), 1u);
}

TEST(CharaActorLife, ACharacterWithoutFilesSendsEvent61AfterItsAppearanceAndStatus) {
  // The benchmark's character element: appearance (8), state 0 (50) and
  // move freeze (55), then it waits for event 61.
  Harness h;
  h.Send(CharaCommand::kAppearance, AppearanceRecord{});
  h.Send(CharaCommand::kMainStatus, std::int32_t{0});
  h.Send(CharaCommand::kMoveFreeze, std::uint8_t{0});
  int frames = 0;
  while (h.sink.Of(CharaCommand::kEventStanceChanged).empty() && frames < 10) {
    h.chara->Update(TestSupport::FrameUnitStep(1.0f));
    ++frames;
  }
  // The status change takes one step a frame: wait, begin, weapon pose
  // (none), enter at the fifth frame; the stance change goes out at the next.
  EXPECT_EQ(frames, 6);
  ASSERT_EQ(h.sink.Of(CharaCommand::kEventStanceChanged).size(), 1u);
  // Status 2 entered immediately after the reset: stance kind 208.
  EXPECT_EQ(h.chara->GetActions().GetRequestCount(), 2u);
  EXPECT_EQ(h.chara->GetActions().GetLastRequest().GetActionId(), (127u << 24) | 1208u);
  // No second event while nothing changes.
  for (int i = 0; i < 20; ++i) h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(h.sink.Of(CharaCommand::kEventStanceChanged).size(), 1u);
}

// The bind clip's resource set-up: the roles are kept until the character
// leaves the cut; the answer says whether its own resources are set up.
TEST(CharaCutServices, TheCutResourceSetUpKeepsTheRolesAndAnswersReadiness) {
  Harness h;
  int cutManager = 0;  // only its presence counts
  struct Step {
    const char* name;
    bool setUp;
    void* manager;
    bool caster, target;
    std::int32_t answer;
    bool keptCaster, keptTarget;
  };
  const Step steps[] = {
      {"before the set-up: roles kept, not ready", false, &cutManager, true, false, 0, true, false},
      {"no cut manager: nothing changes", false, nullptr, false, true, 0, true, false},
      {"after the set-up: ready", true, &cutManager, false, true, 1, false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.setUp && !h.chara->IsSetUpComplete()) h.chara->OnModelReady();
    EXPECT_EQ(h.chara->SetUpCutResources(s.manager, "pc", s.caster, s.target), s.answer);
    EXPECT_EQ(h.chara->IsCutCaster(), s.keptCaster);
    EXPECT_EQ(h.chara->IsCutTarget(), s.keptTarget);
  }
  h.chara->DetachFromCut();
  EXPECT_FALSE(h.chara->IsCutCaster());
  EXPECT_FALSE(h.chara->IsCutTarget());
}

}  // namespace

namespace Application::Scene::Actor::Chara::Core::chara_clip_listener_moves {

using namespace Application::Scene::Actor::Chara::CharaTest;
namespace Chara = Application::Scene::Actor::Chara;

// An actor that records the events it receives.
class EventRecorder : public Application::Scene::Actor::TalmereActor {
 public:
  EventRecorder() : TalmereActor("recorder", 26, nullptr, 2) {}
  void OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) override {
    std::int32_t value = 0;
    if (size == sizeof value) std::memcpy(&value, payload, sizeof value);
    events.emplace_back(code, value);
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> events;
};

// The status clip's call: states 0, 1 and 2 reach the actor as event 50 with
// 0, 2 and 1; any other state as -1; a null actor gets nothing.
TEST(CharaClipListenerServices, CallStatusSendsTheStatusEvent) {
  struct Case {
    const char* name;
    std::int32_t state;
    std::int32_t value;
  };
  const Case cases[] = {
      {"state 0", 0, 0}, {"state 1", 1, 2}, {"state 2", 2, 1}, {"state 3", 3, -1}, {"state -5", -5, -1}};
  Chara::Core::CharaActorClipListener listener;
  listener.CallStatus(nullptr, 1);
  for (const Case& c : cases) {
    EventRecorder actor;
    listener.CallStatus(&actor, c.state);
    ASSERT_EQ(actor.events.size(), 1u) << c.name;
    EXPECT_EQ(actor.events[0].first, 50) << c.name;
    EXPECT_EQ(actor.events[0].second, c.value) << c.name;
  }
}

// The auto-move clip's calls: a route starts the character's path, stopping
// ends it and leaves the movement standing (index 0); a null actor or one
// that is not a character is never moving.
TEST(CharaClipListenerServices, AutoMoveStartsAndStopsTheCharactersPath) {
  Harness h;
  Chara::Core::CharaActorClipListener& listener = h.chara->GetCharaClipListener();
  EXPECT_FALSE(listener.IsAutoMoving(nullptr));
  Application::Scene::Actor::TalmereActor plain("plain", 26, nullptr, 1);
  EXPECT_FALSE(listener.IsAutoMoving(&plain));
  listener.StopAutoMove(nullptr);
  listener.StartAutoMove(nullptr, {});

  EXPECT_FALSE(listener.IsAutoMoving(h.chara));
  Chara::Core::CharaMovePathRequest route;
  route.points = {Vector{0.0f, 0.0f, 0.0f, 1.0f}, Vector{0.0f, 0.0f, 10.0f, 1.0f},
                  Vector{5.0f, 0.0f, 10.0f, 1.0f}};
  route.moveIndex = 2;
  route.speed = 3.0f;
  listener.StartAutoMove(h.chara, route);
  EXPECT_TRUE(listener.IsAutoMoving(h.chara));
  EXPECT_TRUE(h.chara->GetMovePath().IsActive());
  listener.StopAutoMove(h.chara);
  EXPECT_FALSE(listener.IsAutoMoving(h.chara));
  EXPECT_EQ(h.chara->GetMove().GetRequestedIndex(), 0);
}

}  // namespace Application::Scene::Actor::Chara::Core::chara_clip_listener_moves
