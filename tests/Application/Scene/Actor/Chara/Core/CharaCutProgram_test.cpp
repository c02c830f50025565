// Character clips played in written cuts inside the program's own scene
// world: a TalmereWorld whose container holds the characters and the cut
// manager actor. The clips reach the actors' clip listeners (visibility,
// weapons, a cut to mark), the cut manager actor (result register, result
// report, cut actor registration, the character groups' flag states), the
// world's actor and schedule look-ups and the characters' action schedule
// starters; the action-log clip hands the result to the battle reactions,
// which act on the character through its own battle host.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorCreators.h"
#include "Application/Scene/Actor/Chara/Core/CharaMainStatusController.h"
#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereActorSoundPlayer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Clip/Base/BaseTalmereParameter.h"
#include "Application/Scene/Cut/Clip/Character/CharacterClipNames.h"
#include "Application/Scene/Cut/Clip/Direction/MotionClip.h"
#include "Application/Scene/Cut/Clip/Direction/SoundClips.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "tests/Application/Scene/Actor/Chara/CharaScheduleDoubles.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tools/CharaData/CharaDataFiles.h"
#include "tools/CutData/BackgroundClipRecords.h"
#include "tools/CutData/CharacterClipRecords.h"
#include "tools/CutData/DirectionClipRecords.h"

namespace CharaScheduleTest = Application::Scene::Actor::Chara::CharaScheduleTest;
namespace CharaTest = Application::Scene::Actor::Chara::CharaTest;

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace AppClip = Application::Scene::Cut::Clip;
namespace Actor = Application::Scene::Actor;
namespace Chara = Application::Scene::Actor::Chara;
namespace Files = CutDataFiles::Chara;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using Chara::Core::CharaActor;
using Vfx = Application::Scene::Vfx::VfxTalmereParameter;

constexpr std::uint32_t kCasterId = 0x10000011;
constexpr std::uint32_t kTargetA = 0x10000012;
constexpr std::uint32_t kTargetB = 0x10000013;
constexpr std::uint32_t kCasterAim = 0x10000077;

// A schedule a character started, as the clips hold it.
class StartedSchedule : public AppClip::IActionSchedule {
 public:
  bool AddReleaseListener(AppClip::IActionScheduleListener* listener) override {
    listeners.push_back(listener);
    return true;
  }
  void RemoveReleaseListener(AppClip::IActionScheduleListener* listener) override {
    std::erase(listeners, listener);
  }
  void Release() override {
    released = true;
    const auto told = listeners;
    listeners.clear();
    for (auto* listener : told) listener->OnScheduleReleased(this);
  }
  void SetStateValue(std::uint32_t value) override { states.push_back(value); }
  std::vector<AppClip::IActionScheduleListener*> listeners;
  std::vector<std::uint32_t> states;
  bool released = false;
};

struct StartLog {
  std::uint32_t on = 0;  // the character that started it
  std::int32_t mainTarget = 0;
  const void* schedule = nullptr;
  std::vector<std::uint32_t> targets;
  std::unique_ptr<StartedSchedule> handle = std::make_unique<StartedSchedule>();
};

// The characters' scheduled-effect controller: records the action
// schedules it is asked to start.
class RecordingSchEffects final : public Chara::Core::TalmereSchEffectController {
 public:
  RecordingSchEffects(CharaActor& owner, std::vector<StartLog>& log) : owner_(owner), log_(log) {}
  void Update(float) override {}
  void Reset() override {}
  bool StartScheduleDirect(std::uint32_t actorId, std::int32_t, ResourceNode* schedule, std::int32_t,
                           const std::uint32_t* targets, std::size_t count) override {
    direct.push_back({actorId, schedule, std::vector<std::uint32_t>(targets, targets + count)});
    return true;
  }
  AppClip::IActionSchedule* StartActionSchedule(std::int32_t mainTargetId, ResourceNode* schedule,
                                                const Vfx& parameter) override {
    StartLog entry;
    entry.on = owner_.GetId();
    entry.mainTarget = mainTargetId;
    entry.schedule = schedule;
    for (std::size_t i = 0; i < parameter.GetTargetCount(); ++i)
      entry.targets.push_back(parameter.GetTarget(i).targetId);
    log_.push_back(std::move(entry));
    return log_.back().handle.get();
  }
  std::uint8_t Play(const char* name, const Application::Scene::MotionSlot::MotionPlayParams&) override {
    played.emplace_back(name);
    return kPlayedHandle;
  }
  void MakeCurrent(std::uint8_t handle) override { current = handle; }
  static constexpr std::uint8_t kPlayedHandle = 7;
  std::vector<std::string> played;
  std::uint8_t current = 0;
  struct Direct {
    std::uint32_t caster;
    const void* schedule;
    std::vector<std::uint32_t> targets;
  };
  std::vector<Direct> direct;

 private:
  CharaActor& owner_;
  std::vector<StartLog>& log_;
};

class RecordingSchEffectFactory final : public Chara::Core::CharaSchEffectFactory {
 public:
  std::unique_ptr<Chara::Core::TalmereSchEffectController> CreateController(
      CharaActor& owner) const override {
    return std::make_unique<RecordingSchEffects>(owner, const_cast<std::vector<StartLog>&>(starts));
  }
  std::vector<StartLog> starts;
};

// A clip listener that records what reaches it, on a plain scene actor.
class RecordingClipListener final : public Actor::TalmereActorClipListener {
 public:
  void SetVisible(Actor::TalmereActor* actor, bool visible) override {
    Add(actor, "SetVisible", {visible ? 1 : 0});
  }
  void PlayCut(Actor::TalmereActor* actor, const ResourceUid& key) override {
    cutKey = std::string(reinterpret_cast<const char*>(key.bytes),
                         strnlen(reinterpret_cast<const char*>(key.bytes), 16));
    Add(actor, "PlayCut", {});
  }
  void SetWeaponAutoConst(Actor::TalmereActor* actor, std::int32_t a, std::int32_t b) override {
    Add(actor, "SetWeaponAutoConst", {a, b});
  }
  void SetWeaponAutoScale(Actor::TalmereActor* actor, std::int32_t a, std::int32_t b,
                          std::int32_t c) override {
    Add(actor, "SetWeaponAutoScale", {a, b, c});
  }
  void PlayWeaponAnimation(Actor::TalmereActor* actor, std::int32_t weapon, const char* name, std::int32_t c,
                           std::int32_t d) override {
    animation = name != nullptr ? name : "";
    Add(actor, "PlayWeaponAnimation", {weapon, c, d});
  }
  void Add(Actor::TalmereActor* actor, const std::string& op, std::vector<std::int32_t> values) {
    calls.push_back({actor, op, std::move(values)});
  }
  struct Entry {
    Actor::TalmereActor* actor;
    std::string op;
    std::vector<std::int32_t> values;
  };
  std::vector<Entry> calls;
  std::string cutKey;
  std::string animation;
};

// A plain scene actor whose clip listener a test installs.
class ListenedActor final : public Actor::TalmereActor {
 public:
  using TalmereActor::SetClipListener;
  using TalmereActor::TalmereActor;
};

// Actors found by name among the world's container (the cut manager
// actor's actor look-up).
class WorldActors final : public Actor::CutModeServices {
 public:
  explicit WorldActors(Actor::TalmereWorld& world) : world_(world) {}
  Actor::TalmereActor* FindActorByName(const char* name) const override {
    return world_.GetTalmereActorContainer()->FindActorByName(name);
  }

 private:
  Actor::TalmereWorld& world_;
};

class ProgramCutClips : public ClipHarnessTest {
 protected:
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* HarnessWorld() override { return &world_; }

  void SetUp() override {
    Actor::TalmereActorContainer& container = *world_.GetTalmereActorContainer();
    Chara::Core::RegisterCharaActorCreator(container.GetFactory(), {&schEffects_});
    caster_ = Make(kCasterId, "proxy");
    targetA_ = Make(kTargetA, "target_a");
    targetB_ = Make(kTargetB, "target_b");
    container.SetCutManagerActor(&cutManager_);
    cutManager_.SetEventSink(&sink_);
    ClipHarnessTest::SetUp();
    SceneObjectStandIn() = caster_;
    Register([](Sch::ClipFactory& registry) {
      auto& catalog = AppClip::GetTalmereClipClasses();
      for (const char* name : AppClip::kCharacterClipClassNames)
        registry.Regist(name, catalog.ToCutCreator(catalog.FindClipCreator(name)));
    });
  }
  void TearDown() override {
    ClipHarnessTest::TearDown();
    world_.GetTalmereActorContainer()->SetCutManagerActor(nullptr);
  }
  CharaActor* Make(std::uint32_t id, const char* name) {
    auto* chara = dynamic_cast<CharaActor*>(world_.GetTalmereActorContainer()->CreateActorWithId(
        Actor::TalmereActorFactory::kCharacter, id, name));
    EXPECT_NE(chara, nullptr);
    if (chara != nullptr) {
      chara->SetEventSink(&sink_);
      chara->SetCallTrace(&trace_);
    }
    return chara;
  }
  void Play(const char* name, const Bytes& record, std::uint8_t actor = kBoundActor, int frames = 1) {
    Start(OneClipCut(name, 0, record, 20 * kFrameTicks, 0, actor));
    Frame(frames);
  }
  void UseProxies() {
    Player().GetActorFactory()->Unregist("ProxyActor");
    Player().GetActorFactory()->Regist("ProxyActor", &Sch::CreateActor<SceneActor>);
  }
  // A cut data node named `name` among the character's own resources.
  void GiveSchedule(CharaActor* chara, const char* name) {
    Sch::CutSceneResourceNodeFactory factory;
    Res::ResourceNode* made = nullptr;
    const Bytes data = OneClipCut("TalmereShowHideClip", 0, Files::ShowHideRecord(1)).Build();
    ASSERT_TRUE(factory.Create(&made, Sch::kTypeCutScene, name, data.data(),
                               static_cast<std::uint32_t>(data.size()), nullptr));
    schedules_.emplace_back(made);
    chara->GetResourceRoot()->AddChild(
        YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(made));
  }
  std::vector<CharaTest::Event> Events(std::int32_t code, std::uint32_t id) const {
    std::vector<CharaTest::Event> out;
    for (const auto& e : sink_.Of(code))
      if (e.id == id) out.push_back(e);
    return out;
  }
  static std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
  }

  CharaTest::RecordingSink sink_;
  CharaTest::RecordingTrace trace_;
  RecordingSchEffectFactory schEffects_;
  std::vector<YORB::Ulka::Engine::Dw::SceneGraph::Held<Res::ResourceNode>> schedules_;
  Actor::TalmereWorld world_;
  WorldActors mode_{world_};
  Actor::CutManagerActor cutManager_{Actor::CutManagerServices{nullptr, &mode_}};
  CharaActor* caster_ = nullptr;
  CharaActor* targetA_ = nullptr;
  CharaActor* targetB_ = nullptr;
};

// Show/hide, the equipment show/hide and re-placement, and the weapon
// clips reach the character's own listener: its visible flag A and its
// weapon slots' flag words.
TEST_F(ProgramCutClips, TheCharactersListenerTakesVisibilityAndWeaponSlots) {
  using Weapons = Chara::Core::CharaWeaponController;
  // The equipment hooks: shown with the owner (bit 14) and the re-placement.
  AppClip::IActorClipListener* hooks = caster_->GetActorClipListener();
  ASSERT_NE(hooks, nullptr);
  ASSERT_NE(caster_->GetWeapons().GetSlotFlags(2) & Weapons::kShownWithOwner, 0u);
  hooks->ShowHideEquip(2, false);
  EXPECT_EQ(caster_->GetWeapons().GetSlotFlags(2) & Weapons::kShownWithOwner, 0u);
  hooks->UnconstrainEquip(3);
  EXPECT_EQ((caster_->GetWeapons().GetSlotFlags(3) & Weapons::kPlacementMask) >> Weapons::kPlacementShift,
            Weapons::kPlacementReplace);
  const auto visibleA = [this] {
    return ((caster_->GetVisible().GetFlags() >> Chara::Core::CharaVisibleController::kVisibleABit) & 1u) !=
           0;
  };
  Play("TalmereShowHideClip", Files::ShowHideRecord(0));
  EXPECT_FALSE(visibleA());
  Play("TalmereShowHideClip", Files::ShowHideRecord(1));
  EXPECT_TRUE(visibleA());

  // The weapon clips go to the weapon controller's operations of their places.
  trace_.calls.clear();
  Play("TalmereWeaponAutoConstClip", Files::WordsRecord({1, 2}));
  Play("TalmereWeaponAutoScaleClip", Files::WordsRecord({1, 2, 3}));
  Play("TalmereWeaponAnimationClip", Files::WeaponAnimationRecord(2, "swing", 4, 3));
  EXPECT_EQ(trace_.Count("Weapon.UseVisualOffsets"), 1u);
  EXPECT_EQ(trace_.Count("Weapon.StartVisualScaleFade"), 1u);
  EXPECT_EQ(trace_.Count("Weapon.SetEffectRequest"), 1u);
}

// On a plain scene actor with a recording listener: the arguments arrive in
// the records' order with the actor first, and the cancel-chant clip's cut
// name becomes the key of the cut to mark.
TEST_F(ProgramCutClips, ClipsHandTheListenerTheirWordsWithTheActorFirst) {
  ListenedActor plain("plain", 0, world_.GetTalmereActorContainer(), 0x10000099, &world_);
  RecordingClipListener listener;
  plain.SetClipListener(&listener);
  SceneObjectStandIn() = &plain;
  Play("TalmereWeaponAutoConstClip", Files::WordsRecord({11, 22}));
  Play("TalmereWeaponAutoScaleClip", Files::WordsRecord({11, 22, 33}));
  Play("TalmereWeaponAnimationClip", Files::WeaponAnimationRecord(2, "swing", 4, 3));
  Play("TalmereShowHideClip", Files::ShowHideRecord(0));
  Play("TalmereCancelChantSyncClip", Files::CancelChantRecord(1, "chant_break_0123"));
  Play("TalmereCancelChantSyncClip", Files::CancelChantRecord(0, "not_this_one"));
  struct Expected {
    const char* op;
    std::vector<std::int32_t> values;
  };
  const Expected expected[] = {{"SetWeaponAutoConst", {22, 11}},
                               {"SetWeaponAutoScale", {22, 11, 33}},
                               {"PlayWeaponAnimation", {2, 3, 4}},
                               {"SetVisible", {0}},
                               {"PlayCut", {}}};
  ASSERT_EQ(listener.calls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].op);
    EXPECT_EQ(listener.calls[i].actor, &plain);
    EXPECT_EQ(listener.calls[i].op, expected[i].op);
    EXPECT_EQ(listener.calls[i].values, expected[i].values);
  }
  EXPECT_EQ(listener.animation, "swing");
  EXPECT_EQ(listener.cutKey, "chant_break_0123");
  plain.SetClipListener(nullptr);
  SceneObjectStandIn() = caster_;
}

// The return-register clip sets the register the end report carries; the
// pending-stop clip reports the register's value once and holds the cut
// until the game answers with new registers for the cut.
TEST_F(ProgramCutClips, ResultClipsReportThroughTheCutManagerActor) {
  Play("TalmereReturnRegisterClip", Files::WordsRecord({0, 6}), kCommonActor);
  EXPECT_EQ(cutManager_.GetResultRegister(), 6u);
  Play("TalmereReturnRegisterClip", Files::WordsRecord({1, 2}), kCommonActor);
  EXPECT_EQ(cutManager_.GetResultRegister(), 6u) << "only source 0 is the game's";

  // No cut requested: nothing is reported and the clip does not hold.
  Play("TalmerePendingStopClip", Files::WordsRecord({0, 4}), kCommonActor);
  EXPECT_EQ(GetClip(0)->GetHoldMode(), 0);
  EXPECT_TRUE(sink_.Of(Actor::CutManagerActor::kEventEndReport).empty());

  // A requested cut (its file never loads here) is active.
  ASSERT_TRUE(cutManager_.RequestCut(Actor::CutRequest::ForName("man0l777")));
  ASSERT_TRUE(cutManager_.IsCutActive());
  Start(
      OneClipCut("TalmerePendingStopClip", 0, Files::WordsRecord({0, 4}), 20 * kFrameTicks, 0, kCommonActor));
  Frame();
  Sch::ClipBase* clip = GetClip(0);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetHoldMode(), 1);
  const auto reports = sink_.Of(Actor::CutManagerActor::kEventEndReport);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(Word(reports[0].payload, 32), Actor::CutManagerActor::kReportReturned);
  EXPECT_TRUE(cutManager_.IsResultSent());
  Frame(3);
  EXPECT_EQ(clip->GetHoldMode(), 1) << "holds while the result is out";
  // Registers for another cut leave it waiting; the cut's own let it go.
  EXPECT_FALSE(cutManager_.SetCutRegisters(Actor::CutRequest::ForName("man0l999")));
  Frame();
  EXPECT_EQ(clip->GetHoldMode(), 1);
  EXPECT_TRUE(cutManager_.SetCutRegisters(Actor::CutRequest::ForName("man0l777")));
  Frame();
  EXPECT_EQ(clip->GetHoldMode(), 0);
  EXPECT_EQ(sink_.Of(Actor::CutManagerActor::kEventEndReport).size(), 1u);
}

// The class-id clip registers the proxy's actor (found by name in the
// world) with the class id; the light actor clip copies the group's flag
// state into bit 1 of the character controller's flags.
TEST_F(ProgramCutClips, ClassIdAndLightClipsUseTheCutManagerActor) {
  UseProxies();
  Play("TalmereCharaActorClassIdClip", Files::ActorClassIdRecord(1, 42), kProxyActor);
  const auto reports = sink_.Of(Actor::CutManagerActor::kEventCutActor);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(Word(reports[0].payload, 4), kCasterId);
  EXPECT_EQ(Word(reports[0].payload, 8), 42u);
  Play("TalmereCharaActorClassIdClip", Files::ActorClassIdRecord(1, -1), kProxyActor);
  EXPECT_EQ(sink_.Of(Actor::CutManagerActor::kEventCutActor).size(), 1u) << "class -1 registers nothing";

  // A character of type 0 belongs to group 1: the character flag state.
  constexpr std::uint32_t kBit1 = 1u << 1;
  cutManager_.SetCharacterFlag1(false);
  Play("TalmereLightActorClip", Files::LightActorRecord(false));
  EXPECT_EQ(caster_->GetControllerFlags() & kBit1, 0u);
  cutManager_.SetCharacterFlag1(true);
  Play("TalmereLightActorClip", Files::LightActorRecord(false));
  EXPECT_EQ(caster_->GetControllerFlags() & kBit1, kBit1);
  EXPECT_TRUE(cutManager_.GetCharacterFlagState(1));
  cutManager_.SetCutWeather(false);
  EXPECT_FALSE(cutManager_.GetCharacterFlagState(2));
}

// The caster clip: each keyed target's character is found through the
// caster's target table (the world's actors), the schedule among the
// caster's own resources, and the target's starter starts it with the
// caster's main target; the clip waits until the schedules are released.
TEST_F(ProgramCutClips, CasterSchedulesStartOnTheTargetsStarters) {
  GiveSchedule(caster_, "cast_sch");
  caster_->GetTargetMotion().SetTarget(static_cast<std::int32_t>(kCasterAim));
  Vfx action;
  action.SetActionResult(
      Files::CastResultBlock(kTargetA, {{kTargetA, 0, Files::CastTargetFlags(1, 0, 1), 1},
                                        {kTargetB, 0, Files::CastTargetFlags(1, 0, 1), 2},
                                        {0x10000055, 0, Files::CastTargetFlags(1, 0, 1), 3}}));
  Start(OneClipCut("TalmereCasterSchClip", 0, Files::CasterSchRecord("cast_sch", 0, false), 20 * kFrameTicks,
                   0, kBoundActor));
  SetScheduleParameter(&action);
  Frame(5);
  ASSERT_EQ(schEffects_.starts.size(), 2u) << "the third target names no actor";
  const std::uint32_t expected[] = {kTargetA, kTargetB};
  for (std::size_t i = 0; i < 2; ++i) {
    const StartLog& s = schEffects_.starts[i];
    EXPECT_EQ(s.on, expected[i]);
    EXPECT_EQ(s.mainTarget, static_cast<std::int32_t>(kCasterAim));
    EXPECT_EQ(s.schedule, schedules_[0].Get());
    EXPECT_EQ(s.targets, (std::vector<std::uint32_t>{expected[i]}));
  }
  EXPECT_EQ(action.GetStartResults(), (std::vector<std::uint32_t>{1, 1}));
  action.SetStateValue(9);
  EXPECT_EQ(schEffects_.starts[1].handle->states, (std::vector<std::uint32_t>{9}));
  EXPECT_EQ(GetClip(0)->GetHoldMode(), 2);
  for (StartLog& s : schEffects_.starts) s.handle->Release();
  Frame();
  EXPECT_EQ(GetClip(0)->GetHoldMode(), 0);
  SetScheduleParameter(nullptr);
}

// The world's schedule look-up: the owner's own first, then the world's
// resource graph; own resources are told apart.
TEST_F(ProgramCutClips, TheWorldFindsSchedulesAndActorsById) {
  GiveSchedule(targetA_, "hit_sch");
  AppClip::IActionScheduleScene& scene = world_;
  EXPECT_EQ(scene.FindActorById(kTargetB), targetB_);
  EXPECT_EQ(scene.FindActorById(0x10000055), nullptr);
  const AppClip::ActionScheduleResource own = scene.FindScheduleResource(targetA_, "hit_sch");
  ASSERT_TRUE(own);
  EXPECT_EQ(own.resource, schedules_[0].Get());
  EXPECT_TRUE(scene.IsOwnResource(targetA_, own));
  EXPECT_FALSE(scene.IsOwnResource(targetB_, own));
  EXPECT_FALSE(scene.FindScheduleResource(targetB_, "hit_sch"));
  EXPECT_FALSE(scene.FindScheduleResource(targetA_, "other"));
  // A 16-byte name without its zero still matches.
  GiveSchedule(targetA_, "sixteen_letters_");
  EXPECT_TRUE(scene.FindScheduleResource(targetA_, "sixteen_letters_and_more"));
}

// The action-log clip: event 64 with the result's ticket and action id; a
// result that hits the character reaches its battle reactions, which, ten
// frame units later, knock it back away from the caster through its own
// host (mode 1, one unit for hit kind 11) and report the result applied.
TEST_F(ProgramCutClips, TheActionLogHandsTheResultToTheBattleReactions) {
  caster_->PlaceAt({0.0f, 0.0f, -5.0f, 1.0f});
  SceneObjectStandIn() = targetA_;
  std::vector<std::uint8_t> block =
      Files::CastResultBlock(kTargetA, {{kTargetA, 0, (1u << 27) | (11u << 9), 0, 1}});
  const std::uint32_t ticket = 0x51, actionId = 0x0A001002;
  std::memcpy(block.data(), &ticket, sizeof ticket);
  std::memcpy(block.data() + 16, &actionId, sizeof actionId);
  Vfx action;
  action.SetCaster({Application::Scene::Vfx::ParameterKey::kCaster, kCasterId, 0});
  action.SetActionResult(block);
  Start(OneClipCut("TalmerePutActionLogClip", 0, Files::PutActionLogRecord(), 20 * kFrameTicks, 0,
                   kBoundActor));
  SetScheduleParameter(&action);
  Frame();
  const auto logged = Events(CharaTest::CharaCommand::kEventActionLog, kTargetA);
  ASSERT_EQ(logged.size(), 1u);
  ASSERT_EQ(logged[0].payload.size(), 8u);
  EXPECT_EQ(Word(logged[0].payload, 0), ticket);
  EXPECT_EQ(Word(logged[0].payload, 4), actionId);

  trace_.calls.clear();
  for (int i = 0; i < 12; ++i) targetA_->GetBattleReaction().Update(1.0f);
  EXPECT_EQ(trace_.Count("Move.StartDisplacement"), 1u);
  EXPECT_EQ(trace_.Count("Battle.Applied"), 1u);
  // Knocked back along +z, away from the caster.
  for (int i = 0; i < 60; ++i) targetA_->GetMove().Step(1.0f);
  const YORB::Ulka::Engine::Math::Vector p = targetA_->GetMove().GetPosition();
  EXPECT_NEAR(p.z, 1.0f, 0.05f);
  EXPECT_NEAR(p.x, 0.0f, 1e-6f);

  // A result the character neither cast nor is hit by: logged, no reaction.
  SceneObjectStandIn() = targetB_;
  Start(OneClipCut("TalmerePutActionLogClip", 0, Files::PutActionLogRecord(), 20 * kFrameTicks, 0,
                   kBoundActor));
  SetScheduleParameter(&action);
  Frame();
  EXPECT_EQ(Events(CharaTest::CharaCommand::kEventActionLog, kTargetB).size(), 1u);
  EXPECT_EQ(targetB_->GetBattleReaction().GetDelayedHitCount(), 0u);
  for (int i = 0; i < 12; ++i) targetB_->GetBattleReaction().Update(1.0f);
  EXPECT_EQ(targetB_->GetBattleReaction().GetDelayedHitCount(), 0u);
  SetScheduleParameter(nullptr);
}

// A performed action: the caster's reactions look for their attack cut
// among its own schedules; the caster's effect schedules of a hit are the
// caster's own, started on the hit character with caster and target.
TEST_F(ProgramCutClips, TheBattleHostPlaysTheCastersSchedulesOnTheTarget) {
  GiveSchedule(caster_, "gkra_succ");
  std::vector<std::uint8_t> block =
      Files::CastResultBlock(kTargetA, {{kTargetA, 0, (12u << 27) | (1u << 8), 0, 1}});
  targetA_->GetBattleReaction().OnHit(Chara::Motion::CharaActionResult{3, kCasterId, -1, block});
  targetA_->GetBattleReaction().Update(1.0f);
  auto* effects = dynamic_cast<RecordingSchEffects*>(targetA_->GetSchEffectController());
  ASSERT_NE(effects, nullptr);
  ASSERT_EQ(effects->direct.size(), 1u);
  EXPECT_EQ(effects->direct[0].caster, kCasterId);
  EXPECT_EQ(effects->direct[0].schedule, schedules_[0].Get());
  EXPECT_EQ(effects->direct[0].targets, (std::vector<std::uint32_t>{kTargetA}));
}

// Command 5 plays the character's own schedule: a cut data node (the
// type whose bytes read "bcs") found by its name among its resources.
TEST_F(ProgramCutClips, TheScheduleCommandFindsTheCharactersCutDataNode) {
  GiveSchedule(targetB_, "wave_sch");
  std::vector<std::uint8_t> payload(28, 0);
  std::memcpy(payload.data(), "wave_sch", 8);
  payload[16] = 1;
  const std::int32_t value = 7;
  std::memcpy(payload.data() + 20, &value, sizeof value);
  std::memcpy(payload.data() + 24, &kTargetA, sizeof kTargetA);
  EXPECT_EQ(targetB_->Dispatch(CharaTest::CharaCommand::kPlaySchedule, payload.data(),
                               static_cast<std::uint32_t>(payload.size())) &
                0xFFu,
            1u);
  auto* effects = dynamic_cast<RecordingSchEffects*>(targetB_->GetSchEffectController());
  ASSERT_NE(effects, nullptr);
  ASSERT_EQ(effects->direct.size(), 1u);
  EXPECT_EQ(effects->direct[0].caster, kTargetB);
  EXPECT_EQ(effects->direct[0].schedule, schedules_[0].Get());
  EXPECT_EQ(effects->direct[0].targets, (std::vector<std::uint32_t>{kTargetA}));
}

// A camera actor (kind 12) that records the quakes asked of it.
class QuakeCamera final : public Actor::TalmereActor, public Application::Scene::Interfaces::ICameraActor {
 public:
  using TalmereActor::TalmereActor;
  void EnterCutMode() override {}
  void LeaveCutMode() override {}
  void SetDesiredEye(const YORB::Ulka::Engine::Math::Vector&) override {}
  void SetDesiredLookAt(const YORB::Ulka::Engine::Math::Vector&) override {}
  void SetFieldOfView(float) override {}
  void RestartScreenEnv() override {}
  Application::Scene::Interfaces::IScreenEnvOverrides* GetScreenEnvOverrides() override { return nullptr; }
  void StartQuake(float amplitude, float periodFactor, std::int32_t duration) override {
    quakes.push_back({amplitude, periodFactor, duration});
  }
  struct Quake {
    float amplitude, period;
    std::int32_t duration;
  };
  std::vector<Quake> quakes;
};

// The quake clip finds the program's world: the focus character (the
// player's) 12.5 units from the camera actor gets pad strength 10 x 5 x 0.5
// = 25, and the camera actor a quake of (10 - 4) x 0.002 x 0.5 with period
// factor 2 and the record's duration.
TEST_F(ProgramCutClips, TheQuakeClipShakesTheWorldsCameraAndTheFocusCharactersPad) {
  Actor::TalmereActorContainer& container = *world_.GetTalmereActorContainer();
  container.GetFactory().RegisterCreator(
      Actor::TalmereActorFactory::kCamera, [](const char* name, Actor::TalmereActorContainer& owner,
                                              std::uint32_t id, Actor::TalmereWorld* world) {
        return new QuakeCamera(name, Actor::TalmereActorFactory::kCamera, &owner, id, world);
      });
  auto* camera = dynamic_cast<QuakeCamera*>(
      container.CreateActorWithId(Actor::TalmereActorFactory::kCamera, 0xC0000003, "camera"));
  ASSERT_NE(camera, nullptr);
  camera->SetPosition({0.0f, 0.0f, 12.5f, 1.0f});
  caster_->PlaceAt({0.0f, 0.0f, 0.0f, 1.0f});
  container.OnScenePacket(Actor::TalmereActorContainer::kPacketFocus, kCasterId, nullptr, 0);
  ASSERT_EQ(world_.GetFocusActor(), caster_);
  Register([](Sch::ClipFactory& registry) {
    auto& catalog = AppClip::GetTalmereClipClasses();
    registry.Regist("TalmereCameraQuakeClip",
                    catalog.ToCutCreator(catalog.FindClipCreator("TalmereCameraQuakeClip")));
  });
  Play("TalmereCameraQuakeClip", CutDataFiles::CameraQuakeRecord(10, 40));
  EXPECT_EQ(caster_->GetVibrationStrength(), 25u);
  ASSERT_EQ(camera->quakes.size(), 1u);
  EXPECT_FLOAT_EQ(camera->quakes[0].amplitude, static_cast<float>(6 * static_cast<double>(0.002f) * 0.5));
  EXPECT_EQ(camera->quakes[0].period, 2.0f);
  EXPECT_EQ(camera->quakes[0].duration, 40);
}

// A cut's "MotionClip" on a bound character plays the character's motion of
// the cut resource's name as a schedule through its motion controller, and
// the clip's end gives the schedule back once its layer has faded out.
TEST_F(ProgramCutClips, ACutsMotionClipPlaysTheCharactersMotionSchedule) {
  Register([](Sch::ClipFactory& registry) {
    registry.Unregist("MotionClip");
    registry.Regist("MotionClip", &Sch::CreateClip<AppClip::TalmereMotionClip>);
  });
  CharaScheduleTest::RecordingRunner runner;
  caster_->SetScheduleRunner(&runner);
  // Whatever still plays goes back to this runner before it goes.
  struct GiveBack {
    CharaActor* chara;
    ~GiveBack() {
      chara->GetMotion().Reset();
      chara->SetScheduleRunner(nullptr);
    }
  } giveBack{caster_};
  caster_->GetResourceRoot()->AddChild(
      YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(
          new Res::DefaultResourceNode("cbnm_bow", CharaScheduleTest::kTypeMotionCurve, "x", 1)));

  CutDataFiles::MotionClipSpec record;
  record.resource = 0;
  record.loop = 1;
  record.end = 6 * kFrameTicks;
  record.blendIn = 4 * kFrameTicks;
  record.blendOut = 2 * kFrameTicks;
  auto writer =
      OneClipCut("MotionClip", 0, CutDataFiles::MotionRecord(record), 20 * kFrameTicks, 0, kBoundActor);
  writer.resourceTable = {{"cbnm_bow", 0}};
  Start(writer);
  Frame(1);
  Chara::Core::CharaMotionController& motion = caster_->GetMotion();
  motion.Update(1.0f);
  ASSERT_EQ(runner.started, std::vector<std::string>{"cbnm_bow"});
  const CharaScheduleTest::FakeSchedule* bow = runner.Last("cbnm_bow");
  EXPECT_EQ(bow->state, YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject::kPlaying);
  EXPECT_EQ(bow->priority, 16);
  EXPECT_FLOAT_EQ(bow->weight, 1.0f);  // the only layer: no fade in
  EXPECT_STREQ(motion.GetCurrentName(), "cbnm_bow");

  // The clip ends at frame 6: its layer fades out over the blend-out and
  // is given back.
  for (int i = 0; i < 12; ++i) {
    Frame(1);
    motion.Update(1.0f);
  }
  EXPECT_EQ(runner.stopped, std::vector<std::string>{"cbnm_bow"});
  EXPECT_EQ(motion.GetLayerCount(), 0u);
}

// Plays nothing; keeps the ids it is asked to play.
class RecordingSoundPlayer final : public Actor::TalmereActorSoundPlayer {
 public:
  bool RequestLoad(std::uint32_t) override { return true; }
  bool Play(Component::Sound::Sound&, std::uint32_t soundId, float volume, std::int32_t, const float (&)[4],
            float) override {
    played.push_back(soundId);
    volumes.push_back(volume);
    return true;
  }
  void Stop(Component::Sound::Sound&, std::uint32_t, std::int32_t) override {}
  Component::Sound::Sound& GetScratchSound() override { return scratch_; }
  std::vector<std::uint32_t> played;
  std::vector<float> volumes;

 private:
  Component::Sound::Sound scratch_;
};

// The actor-sound clip's 8-byte request is the key of one of the
// character's sound resources ("sri?"); the cut manager actor plays the id
// that resource starts with.
TEST_F(ProgramCutClips, TheActorSoundClipPlaysTheCharactersSoundResourceThroughTheCutManager) {
  Register([](Sch::ClipFactory& registry) {
    registry.Regist("TalmereActorSoundClip", &Sch::CreateClip<AppClip::TalmereActorSoundClip>);
  });
  RecordingSoundPlayer player;
  cutManager_.SetSoundPlayer(&player);
  constexpr std::uint32_t kTypeSound = 0x7372693F;
  const auto own = [this](const char* name, const Bytes& data) {
    caster_->GetResourceRoot()->AddChild(
        YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(
            new Res::DefaultResourceNode(name, kTypeSound, data.data(),
                                         static_cast<std::uint32_t>(data.size()))));
  };
  own("vo_hi", CharaDataFiles::WriteSoundIdFile({0x01020304u, 9u}));
  own("vo_hello", CharaDataFiles::WriteSoundIdFile({77u}));
  own("vo_half", Bytes{1, 2});  // no whole word
  struct Case {
    const char* name;
    std::array<std::uint8_t, 8> request;
    std::vector<std::uint32_t> played;
  };
  const Case cases[] = {
      {"a short name", {'v', 'o', '_', 'h', 'i', 0, 0, 0}, {0x01020304u}},
      {"eight characters fill the request", {'v', 'o', '_', 'h', 'e', 'l', 'l', 'o'}, {77u}},
      {"a resource without a whole word", {'v', 'o', '_', 'h', 'a', 'l', 'f', 0}, {}},
      {"no such resource", {'v', 'o', '_', 'b', 'y', 'e', 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player.played.clear();
    Play("TalmereActorSoundClip", CutDataFiles::ActorSoundRecord(c.request), kBoundActor);
    EXPECT_EQ(player.played, c.played);
  }
  EXPECT_EQ(player.volumes.front(), 1.0f);
  cutManager_.SetSoundPlayer(nullptr);
}

// The sub-status controller plays the character's own pose-blend schedules
// with the character as caster and target; the pose-blend bits land on its
// main status controller.
TEST_F(ProgramCutClips, PoseBlendsPlayTheCharactersOwnSchedules) {
  GiveSchedule(targetA_, "pb06");
  GiveSchedule(targetA_, "pb_07_67");
  // Word bit 2 is pose-blend slot 5.
  EXPECT_TRUE(targetA_->GetSubStatus().PlayPoseBlends(4, false));
  auto* effects = dynamic_cast<RecordingSchEffects*>(targetA_->GetSchEffectController());
  ASSERT_NE(effects, nullptr);
  ASSERT_EQ(effects->direct.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(effects->direct[i].caster, kTargetA);
    EXPECT_EQ(effects->direct[i].schedule, schedules_[i].Get());
    EXPECT_EQ(effects->direct[i].targets, (std::vector<std::uint32_t>{kTargetA}));
  }
  EXPECT_TRUE(targetA_->GetMainStatus().TestPoseBlendBit(5));
  EXPECT_FALSE(targetA_->GetMainStatus().TestPoseBlendBit(6));
  // Again: slot 5 is blended already and the mixed schedule is now
  // "pb_67_67", which the character does not have: nothing is taken.
  EXPECT_FALSE(targetA_->GetSubStatus().PlayPoseBlends(4, false));
  EXPECT_EQ(effects->direct.size(), 2u);
}

// The status controller's schedules reach the character's own
// scheduled-effect controller.
TEST_F(ProgramCutClips, TheStatusHostPlaysTheCharactersSchedules) {
  const auto host = Chara::Core::MakeCharaStatusHost(*targetA_);
  auto* effects = dynamic_cast<RecordingSchEffects*>(targetA_->GetSchEffectController());
  ASSERT_NE(effects, nullptr);
  EXPECT_TRUE(host->PlaySchEffect("cbbm_threat0", false));
  EXPECT_EQ(effects->current, 0);
  EXPECT_TRUE(host->PlaySchEffect("cbnm_dedpose", true));
  EXPECT_EQ(effects->current, RecordingSchEffects::kPlayedHandle);
  EXPECT_EQ(effects->played, (std::vector<std::string>{"cbbm_threat0", "cbnm_dedpose"}));
  EXPECT_EQ(host->GetHangFrames(), 0) << "no 'cibb' record";
}

// The death cuts are the character's own cut data nodes, made through its
// cut-scene creator (here given the harness's player): "dead1" plays with a
// parameter naming the character as caster and target, the missing "dead2"
// is skipped, "dead" follows once the character lies on the ground, and the
// end of "dead" releases both and plays the lying pose.
TEST_F(ProgramCutClips, DeathCutsPlayThroughTheCharactersCutCreator) {
  GiveSchedule(targetA_, "dead1");
  GiveSchedule(targetA_, "dead");
  ASSERT_TRUE(targetA_->GetCharaCutSceneManager().GetCutSceneCreator()->SetPlayer(&Player()));
  Chara::Core::CharaMainStatusController& status = targetA_->GetMainStatus();
  status.SetMainStatus(0);  // standing normally first
  for (int i = 0; i < 10 && status.GetCurrentStatus() != 2; ++i) status.Update(1.0f);
  ASSERT_EQ(status.GetCurrentStatus(), 2u);
  status.SetMainStatus(1);
  for (int i = 0; i < 10 && !status.IsDying(); ++i) {
    EXPECT_EQ(Player().GetCutSceneObjectCount(), 0);
    status.Update(1.0f);
  }
  // Death starts with "dead1"; grounded, it goes straight on to "dead".
  ASSERT_EQ(Player().GetCutSceneObjectCount(), 2);
  EXPECT_EQ(status.GetDeathPhase(), 3u);
  for (int i = 0; i < 2; ++i) {
    const auto* parameter = Application::Scene::Cut::Register::ParameterCast<Vfx>(
        Application::Scene::Cut::Register::LoadScheduleParameter(
            Player().GetCutSceneObject(i)->GetScheduler()->GetRegisters()));
    ASSERT_NE(parameter, nullptr) << i;
    EXPECT_EQ(parameter->GetCaster().targetId, kTargetA) << i;
    EXPECT_EQ(parameter->FindTargetByKey(Application::Scene::Vfx::ParameterKey::kTarget).targetId, kTargetA)
        << i;
  }
  // A player once used is kept: its cuts are released through it.
  EXPECT_FALSE(targetA_->GetCharaCutSceneManager().GetCutSceneCreator()->SetPlayer(nullptr));

  // The ten-frame "dead" ends two frames early: at its frame 8, which the
  // player reaches on its ninth frame (the first starts it at 0).
  int frames = 0;
  while (status.GetDeathPhase() == 3 && frames < 20) {
    Frame(1);
    status.Update(1.0f);
    ++frames;
  }
  EXPECT_EQ(frames, 9);
  EXPECT_EQ(status.GetDeathPhase(), 6u) << "not a monster";
  EXPECT_EQ(Player().GetCutSceneObjectCount(), 0);
  EXPECT_EQ(targetA_->GetMainStatusKind(), 1u);
  auto* effects = dynamic_cast<RecordingSchEffects*>(targetA_->GetSchEffectController());
  ASSERT_NE(effects, nullptr);
  EXPECT_EQ(effects->played, (std::vector<std::string>{"cbnm_dedpose"}));
}

// Without a creator's player or without the nodes nothing is made, and the
// death sequence goes on without cuts.
TEST_F(ProgramCutClips, DeathWithoutCutsMakesNone) {
  const auto host = Chara::Core::MakeCharaStatusHost(*targetA_);
  EXPECT_EQ(host->CreateCut("dead1"), nullptr) << "no such node";
  GiveSchedule(targetA_, "dead1");
  ASSERT_TRUE(targetA_->GetCharaCutSceneManager().GetCutSceneCreator()->SetPlayer(&Player()));
  EXPECT_EQ(host->CreateCut("dead2"), nullptr);
  auto cut = host->CreateCut("dead1");
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(Player().GetCutSceneObjectCount(), 1);
  EXPECT_FLOAT_EQ(cut->GetEndFrame(), 10.0f);
  cut->Start();
  Frame(3);
  EXPECT_GT(cut->GetFrame(), 0.0f);
  cut->Stop();
  Frame(1);
  EXPECT_FLOAT_EQ(cut->GetFrame(), cut->GetEndFrame()) << "a stopped cut counts as ended";
  cut.reset();
  EXPECT_EQ(Player().GetCutSceneObjectCount(), 0);
}

// The weapon pose is the visual's action set; an unloaded visual keeps the
// wanted set for its first load and starts nothing the status would wait on.
TEST_F(ProgramCutClips, TheWeaponPoseIsTheVisualsActionSet) {
  const auto host = Chara::Core::MakeCharaStatusHost(*targetA_);
  for (const std::int32_t pose : {0, 1, 2, 3, 4, 5}) {
    EXPECT_FALSE(host->StartWeaponPose(pose)) << pose;
    EXPECT_EQ(targetA_->GetVisual().GetWantedActionSet(), pose);
  }
}

}  // namespace
