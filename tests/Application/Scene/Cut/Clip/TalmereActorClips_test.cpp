// The application's actor bind and unbind clips played from a written cut
// through the real player and scheduler: a proxy bound to a game actor of the
// scene finds it again by id, the clip listens to the actor and forgets it
// when it goes, a character the world lacks is asked of the cut manager
// actor, and the unbind clip queues such a character for release. Also the
// placement word of a cut actor.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Clip/TalmereActorClips.h"
#include "Application/Scene/Cut/Scheduler/TalmereProxyActor.h"
#include "Application/Scene/Cut/Scheduler/TalmereSceneCutScheduler.h"
#include "Application/Scene/Interfaces/ICharaActor.h"
#include "platform/Kernel/Debug.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Fw/Frame/Framework.h"
#include "tests/support/CutNodes.h"
#include "tools/CutData/CutDataFiles.h"
#include "tools/CutData/EngineClipRecords.h"

namespace Application::Scene::Cut::Clip::ActorClipsTest {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace CSP = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace Fw = YORB::Ulka::Engine::Fw::Framework;
namespace AppClip = Application::Scene::Cut::Clip;
namespace AppCut = Application::Scene::Cut::Scheduler;
using Application::Scene::Actor::CutManagerActor;
using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereWorld;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;

constexpr std::int64_t kFrameTicks = 10010;
constexpr std::uint32_t kHeroId = 77;

class ClipFramework : public Fw::Framework {
 public:
  explicit ClipFramework(TalmereWorld* world) : world_(world) {}
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* GetWorld() override { return world_; }
  void CreateWorld() override {}
  void DestroyWorld() override {}

 private:
  TalmereWorld* world_;
};

// A proxy given by name ("hero"), or by id with a character record.
CutDataFiles::Actor NamedProxy(const char* name) {
  CutDataFiles::Actor proxy;
  proxy.kind = 0;
  proxy.name = "proxy";
  // After the 28-byte header: flags at 32, the name at 36.
  proxy.record.assign(40, 0);
  proxy.record[4] = Sch::ProxyActor::kNamedFlag;
  std::memcpy(proxy.record.data() + 8, name, std::strlen(name));
  return proxy;
}

CutDataFiles::Actor CharacterProxy(std::int32_t id, std::int32_t characterId, std::uint8_t layer) {
  CutDataFiles::Actor proxy;
  proxy.kind = 0;
  proxy.name = "proxy";
  // Flags at 32, the id at 36, the extra record at 44 (kind, character id,
  // look-up id, look-up byte, layer byte).
  proxy.record.assign(32, 0);
  proxy.record[4] = Sch::ProxyActor::kFlag0 | Sch::ProxyActor::kExtraFlag;
  CutDataFiles::PutU32(proxy.record, 8, static_cast<std::uint32_t>(id));
  CutDataFiles::PutU32(proxy.record, 16, AppCut::TalmereProxyActor::kExtraKindCharacter);
  CutDataFiles::PutU32(proxy.record, 20, static_cast<std::uint32_t>(characterId));
  proxy.record[16 + AppCut::TalmereProxyActor::kExtraLayerOffset] = layer;
  return proxy;
}

// One block: a bind clip on actor 0 at frame 0 and, when asked, an unbind
// clip at frame 3.
CutDataFiles::Bytes ClipCut(const CutDataFiles::Actor& actor, const CutDataFiles::Bytes& bind, bool unbind,
                            std::int64_t blockFrames = 6) {
  CutDataFiles::CutFileWriter writer;
  writer.actorKinds = {{"ProxyActor", 0}, {"CommonActor", 0}};
  writer.clipClasses = {{"BindActorClip", 2}, {"UnbindActorClip", 0}};
  writer.writeTracks = false;
  writer.writePacks = false;
  writer.actors = {actor};
  CutDataFiles::Block block;
  block.name = "main";
  block.length = static_cast<std::uint32_t>(blockFrames * kFrameTicks);
  block.flags = 1;
  CutDataFiles::Clip bindClip;
  bindClip.clipClass = 0;
  bindClip.actor = 0;
  bindClip.record = bind;
  block.clips.push_back(bindClip);
  if (unbind) {
    CutDataFiles::Clip unbindClip;
    unbindClip.clipClass = 1;
    unbindClip.actor = 0;
    unbindClip.start = static_cast<std::int32_t>(3 * kFrameTicks);
    unbindClip.record = CutDataFiles::UnbindActorRecord();
    block.clips.push_back(unbindClip);
  }
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  return writer.Build();
}

// The scene thread's cut scheduler set up on a framework over the world,
// with the application's actor clips in the player.
class ActorClips : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.GetTalmereActorContainer()->SetCutManagerActor(&cutManager_);
    cuts_.SetClipRegistrar(&AppClip::RegisterTalmereActorClips);
    cuts_.GetCutSceneService()->EnsurePlayer();
    cuts_.GetCutSceneService()->Initialize(&world_, 0);
    cuts_.Initialize(framework_);
    cuts_.SetUpActors(framework_);
    player_ = CSP::CutScenePlayer::GetGlobalInstance();
  }
  void TearDown() override {
    if (cut_ != nullptr) player_->ReleaseCutSceneObject(cut_);
    cuts_.Finalize();
    cuts_.GetCutSceneService()->DeletePlayer();
  }

  AppCut::TalmereProxyActor* Play(const CutDataFiles::Bytes& bytes) {
    node_ = TestSupport::MakeCutSceneNode(bytes);
    cut_ = player_->CreateCutSceneObject(node_.Get(), 0);
    if (cut_ == nullptr) return nullptr;
    cut_->Play();
    return dynamic_cast<AppCut::TalmereProxyActor*>(cut_->GetScheduler()->GetActor(0));
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      std::int64_t ticks = kFrameTicks;
      player_->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
    }
  }

  TalmereWorld world_;
  CutManagerActor cutManager_;
  ClipFramework framework_{&world_};
  AppCut::TalmereSceneCutScheduler cuts_;
  CSP::CutScenePlayer* player_ = nullptr;
  Held<Sch::CutDataResourceNode> node_;
  CSP::CutSceneObject* cut_ = nullptr;
};

TEST_F(ActorClips, TheApplicationsClipsReplaceTheEnginesInThePlayer) {
  ASSERT_NE(player_, nullptr);
  EXPECT_EQ(player_->GetClipFactory()->Find("BindActorClip"),
            &Sch::CreateClip<AppClip::TalmereActorBindClip>);
  EXPECT_EQ(player_->GetClipFactory()->Find("UnbindActorClip"),
            &Sch::CreateClip<AppClip::TalmereActorUnbindClip>);
}

TEST_F(ActorClips, ABoundProxyFindsItsActorByIdAndForgetsItWhenTheActorGoes) {
  auto hero = std::make_unique<TalmereActor>("hero", 1, nullptr, kHeroId);
  ASSERT_TRUE(world_.GetTalmereActorContainer()->GetActorMap().Add(hero.get()));
  AppCut::TalmereProxyActor* proxy =
      Play(ClipCut(NamedProxy("hero"), CutDataFiles::BindActorRecord(1, 0), false));
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->GetSceneObject(), nullptr);
  Frames(1);
  // Bound by the engine through the inquiry actor, then given the container
  // and the actor's id.
  EXPECT_EQ(proxy->GetBoundActorId(), static_cast<std::int32_t>(kHeroId));
  EXPECT_EQ(proxy->GetActorContainer(), world_.GetTalmereActorContainer());
  EXPECT_EQ(proxy->GetSceneObject(), hero.get());
  // Nothing to wait for with an actor that is not a character: the cut ends.
  Frames(12);
  EXPECT_EQ(cut_->GetState(), static_cast<int>(Sch::ScheduleState::kStopped));

  // The actor goes: the clip, still alive with its cut, makes the proxy drop it.
  world_.GetTalmereActorContainer()->GetActorMap().Remove(kHeroId);
  hero.reset();
  EXPECT_EQ(proxy->GetBoundActorId(), AppCut::TalmereProxyActor::kUnbound);
  EXPECT_EQ(proxy->GetBoundObject(), nullptr);
  EXPECT_EQ(proxy->GetSceneObject(), nullptr);
}

TEST_F(ActorClips, TheClipLetsGoOfAnActorThatOutlivesItsCut) {
  auto hero = std::make_unique<TalmereActor>("hero", 1, nullptr, kHeroId);
  ASSERT_TRUE(world_.GetTalmereActorContainer()->GetActorMap().Add(hero.get()));
  AppCut::TalmereProxyActor* proxy =
      Play(ClipCut(NamedProxy("hero"), CutDataFiles::BindActorRecord(0, 0), false));
  ASSERT_NE(proxy, nullptr);
  Frames(2);
  EXPECT_EQ(proxy->GetSceneObject(), hero.get());
  // The cut and its clips go first; the actor's later release reaches no
  // clip (ASan would see one).
  player_->ReleaseCutSceneObject(cut_);
  cut_ = nullptr;
  world_.GetTalmereActorContainer()->GetActorMap().Remove(kHeroId);
  hero.reset();
}

TEST_F(ActorClips, ACharacterTheWorldLacksIsAskedOfTheCutManagerAndQueuedForReleaseOnUnbind) {
  AppCut::TalmereProxyActor* proxy =
      Play(ClipCut(CharacterProxy(500, 4242, 7), CutDataFiles::BindActorRecord(1, 1), true));
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(cutManager_.GetProxies(), (std::vector<std::int32_t>{4242}));
  EXPECT_EQ(proxy->GetLayerByte(), 7);
  Frames(2);
  // No character module: the cut manager makes none and the proxy stays unbound.
  EXPECT_EQ(proxy->GetSceneObject(), nullptr);
  EXPECT_EQ(proxy->GetBoundActorId(), AppCut::TalmereProxyActor::kUnbound);
  EXPECT_TRUE(cutManager_.GetQueuedReleases().empty());
  Frames(3);
  EXPECT_EQ(cutManager_.GetQueuedReleases(), (std::vector<std::string>{"500"}));
  cutManager_.ReleaseQueued();
  EXPECT_TRUE(cutManager_.GetQueuedReleases().empty());
  Frames(10);
  EXPECT_EQ(cut_->GetState(), static_cast<int>(Sch::ScheduleState::kStopped));
}

TEST(ProxyLayerNames, ByTheLayerByte) {
  struct Case {
    std::uint8_t layer;
    const char* name;
  };
  const Case cases[] = {{0, "CHR"},   {1, "SKY"}, {2, "WTR"},    {3, "BGLOW"}, {4, "EFFLOW"}, {5, "BG"},
                        {6, "WATER"}, {7, "EFF"}, {8, "EFFCAM"}, {9, "CHR"},   {255, "CHR"}};
  for (const Case& c : cases) EXPECT_STREQ(AppClip::GetProxyLayerName(c.layer), c.name) << int{c.layer};
}

TEST(PlacementWord, BitZeroOfTheActorValuePlacesTheActorAtTheOrigin) {
  struct Case {
    const char* name;
    std::uint16_t value;
    bool placed;
  };
  const Case cases[] = {{"zero", 0, false}, {"bit0", 1, true}, {"bit1", 2, false}, {"all", 0xFFFF, true}};
  CutDataFiles::CutFileWriter writer;
  writer.actorKinds = {{"CommonActor", 0}};
  writer.writeTracks = false;
  writer.writePacks = false;
  for (const Case& c : cases) {
    CutDataFiles::Actor actor;
    actor.name = c.name;
    actor.value = c.value;
    writer.actors.push_back(actor);
  }
  CutDataFiles::Block block;
  block.name = "main";
  block.length = 10000;
  block.flags = 1;
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  CSP::CutScenePlayer player;
  ASSERT_TRUE(player.Initialize(nullptr, 0));
  Held<Sch::CutDataResourceNode> node = TestSupport::MakeCutSceneNode(writer.Build());
  CSP::CutSceneObject* cut = player.CreateCutSceneObject(node.Get(), 0);
  ASSERT_NE(cut, nullptr);
  Sch::Scheduler* scheduler = cut->GetScheduler();
  ASSERT_EQ(scheduler->GetActorCount(), 4u);
  for (std::uint32_t i = 0; i < 4; ++i) {
    Sch::IScheduleActor* actor = scheduler->GetActor(i);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(Sch::Scheduler::GetPlacementWord(*actor), cases[i].value) << cases[i].name;
    EXPECT_EQ(Sch::Scheduler::IsPlacedAtOrigin(Sch::Scheduler::GetPlacementWord(*actor)), cases[i].placed)
        << cases[i].name;
  }
  player.ReleaseCutSceneObject(cut);
  player.Finalize();
}

// A scene character that gets ready step by step as the test says.
class ReadyingCharacter : public TalmereActor,
                          public Application::Scene::Interfaces::ICharaActor,
                          public AppClip::ICutCharacterReadiness {
 public:
  using LightSet = YORB::Ulka::Engine::Cut::Plugins::LightSet;
  ReadyingCharacter() : TalmereActor("hero", 1, nullptr, kHeroId) {}
  std::uint32_t GetStatusFlags() const override { return 0; }
  std::int32_t GetCharacterType() const override { return 0; }
  void SetControllerFlag(std::int32_t, bool) override {}
  void SetShortCode(const char*) override {}
  void AddCutLightSet(std::int32_t, LightSet*) override {}
  void RemoveCutLights(std::int32_t, LightSet*) override {}
  void ApplyCutLightSet(std::int32_t, LightSet*) override {}
  void ApplyCutObject(std::int32_t, void*) override {}
  void ResetCutGroup(std::int32_t) override {}
  std::int32_t SetUpForCut(const char*, const char* name) override {
    setUps.push_back(std::string("cut:") + (name != nullptr ? name : ""));
    return 1;
  }
  std::int32_t SetUpCutResources(void* cutManager, const char* name, bool caster, bool target) override {
    resourceManager = cutManager;
    setUps.push_back(std::string("resources:") + (name != nullptr ? name : "") +
                     (cutManager != nullptr ? "+" : "-") + (caster ? "c" : "") + (target ? "t" : ""));
    return 1;
  }
  void DetachFromCut() override {}

  bool HasPendingState() const override { return pending; }
  void SetPendingState(bool on) override { pending = on; }
  bool IsReady() const override { return ready; }
  bool AreResourcesReady() const override { return resourcesReady; }
  bool IsMotionReady() const override { return motionReady; }

  bool pending = false;
  bool ready = false;
  bool resourcesReady = false;
  bool motionReady = false;
  std::vector<std::string> setUps;
  void* resourceManager = nullptr;
};

// The set-up phases follow the character: object, resources, motion; the
// character is set up for the cut once, when it is ready.
TEST_F(ActorClips, TheBindClipHoldsThroughTheCharactersReadinessPhases) {
  auto hero = std::make_unique<ReadyingCharacter>();
  ASSERT_TRUE(world_.GetTalmereActorContainer()->GetActorMap().Add(hero.get()));
  AppCut::TalmereProxyActor* proxy =
      Play(ClipCut(NamedProxy("hero"), CutDataFiles::BindActorRecord(0, 0), false, 40));
  ASSERT_NE(proxy, nullptr);
  Frames(1);
  auto* clip = dynamic_cast<AppClip::TalmereActorBindClip*>(cut_->GetScheduler()->GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(proxy->GetSceneObject(), hero.get());
  EXPECT_NE(clip->GetFlags() & AppClip::TalmereActorBindClip::kBoundHere, 0);
  Frames(3);
  EXPECT_EQ(clip->GetPhase(), AppClip::TalmereActorBindClip::kPhaseObject);
  EXPECT_TRUE(hero->setUps.empty());
  EXPECT_EQ(clip->GetHoldMode(), static_cast<std::int32_t>(Sch::HoldMode::kRunPastEnd));

  hero->ready = true;
  Frames(1);
  EXPECT_EQ(clip->GetPhase(), AppClip::TalmereActorBindClip::kPhaseResources);
  EXPECT_EQ(hero->setUps, (std::vector<std::string>{"cut:hero", "resources:hero+"}));
  // The resource set-up goes through the world's cut manager actor, which
  // hands itself on.
  EXPECT_EQ(hero->resourceManager, static_cast<void*>(&cutManager_));
  Frames(2);
  EXPECT_EQ(clip->GetPhase(), AppClip::TalmereActorBindClip::kPhaseResources);

  hero->resourcesReady = true;
  Frames(1);
  EXPECT_EQ(clip->GetPhase(), AppClip::TalmereActorBindClip::kPhaseMotion);
  Frames(2);
  EXPECT_EQ(clip->GetPhase(), AppClip::TalmereActorBindClip::kPhaseMotion);
  EXPECT_EQ(clip->GetHoldMode(), static_cast<std::int32_t>(Sch::HoldMode::kRunPastEnd));

  hero->motionReady = true;
  Frames(1);
  EXPECT_EQ(clip->GetPhase(), AppClip::TalmereActorBindClip::kPhaseDone);
  EXPECT_EQ(clip->GetHoldMode(), static_cast<std::int32_t>(Sch::HoldMode::kNormal));
  EXPECT_EQ(hero->setUps.size(), 2u);
  EXPECT_TRUE(clip->GetStopMessage().empty());
  player_->ReleaseCutSceneObject(cut_);
  cut_ = nullptr;
  world_.GetTalmereActorContainer()->GetActorMap().Remove(kHeroId);
}

// A character that never gets ready does not hold the cut for ever.
TEST_F(ActorClips, TheBindClipsWaitForACharacterIsBounded) {
  Platform::GetRecordedDebugOutput();
  auto hero = std::make_unique<ReadyingCharacter>();
  ASSERT_TRUE(world_.GetTalmereActorContainer()->GetActorMap().Add(hero.get()));
  AppCut::TalmereProxyActor* proxy =
      Play(ClipCut(NamedProxy("hero"), CutDataFiles::BindActorRecord(0, 0), false,
                   AppClip::TalmereActorBindClip::kMaxReadyPasses + 50));
  ASSERT_NE(proxy, nullptr);
  Frames(AppClip::TalmereActorBindClip::kMaxReadyPasses + 5);
  auto* clip = dynamic_cast<AppClip::TalmereActorBindClip*>(cut_->GetScheduler()->GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetPhase(), AppClip::TalmereActorBindClip::kPhaseDone);
  EXPECT_EQ(clip->GetHoldMode(), static_cast<std::int32_t>(Sch::HoldMode::kNormal));
  EXPECT_FALSE(clip->GetStopMessage().empty());
  EXPECT_TRUE(hero->setUps.empty());
  player_->ReleaseCutSceneObject(cut_);
  cut_ = nullptr;
  world_.GetTalmereActorContainer()->GetActorMap().Remove(kHeroId);
}

}  // namespace Application::Scene::Cut::Clip::ActorClipsTest
