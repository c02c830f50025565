// The scheduler manager's three registries: which class each name builds
// after the engine's and the application's registration (a table of names),
// inserts that never overwrite, engine names taken over only by erasing
// them first, and which listener each registry's holder answers per getter.

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "Application/Scene/Cut/Listeners/TalmereListenerInstances.h"
#include "Application/Scene/Cut/Scheduler/LayoutCharacterListenerStandIn.h"
#include "Application/Scene/Cut/Scheduler/TalmereClipRegistration.h"
#include "Application/Scene/Cut/Scheduler/TalmereListenerTable.h"
#include "Application/Scene/Cut/Scheduler/UlkaSchedulerManager.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerSchedulerTargets.h"
#include "src/Cut/Listeners/ListenerInstances.h"
#include "src/Cut/Plugins/Flow/SyncClips.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Plugins/Motion/MotionClips.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/FrameworkKinds.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Lay/CutClips/EngineClassCatalog.h"

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace CSP = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace LC = YORB::Ulka::Engine::Lay::CutClips;
namespace FwS = YORB::Ulka::Engine::Fw::Framework::Scheduler;
namespace App = Application::Scene::Cut::Scheduler;
namespace Listeners = Application::Scene::Cut::Listeners;
using App::ClipRegistry;
using App::ListenerSlot;

// Stand-ins for application clip classes: each is a class of its own so the
// creator tells which one a name builds.
struct STAND_IN_CLIP_DATA {
  std::uint8_t bytes[16];
};
template <int N>
struct StandInClip : Sch::BaseClipImpl<STAND_IN_CLIP_DATA> {
  using BaseClipImpl::BaseClipImpl;
};
using TurnClip = StandInClip<1>;
using MotionClip = StandInClip<2>;
using ShadowClip = StandInClip<3>;
using PoseForMcc = StandInClip<4>;
using PoseForSch = StandInClip<5>;
using LaySE = StandInClip<6>;
using LayFog = StandInClip<7>;
using BindClip = StandInClip<8>;

// The application's catalog in this test: a few of the plan's classes.
const Sch::ClipClassEntry kClasses[] = {
    Sch::ClipClass<TurnClip>("TalmereTurnClip"),
    Sch::ClipClass<MotionClip>("TalmereMotionClip"),
    Sch::ClipClass<ShadowClip>("TalmereCharaShadowOnOffClip"),
    Sch::ClipClass<PoseForMcc>("TalmereFacialPoseForMccClip"),
    Sch::ClipClass<PoseForSch>("TalmereFacialPoseForSchClip"),
    Sch::ClipClass<LaySE>("LaySEClip"),
    Sch::ClipClass<LayFog>("LayTalmereFogParamClip"),
    Sch::ClipClass<BindClip>("TalmereActorBindClip"),
};

class RegistriesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(player_.Initialize(nullptr, 0)); }
  void TearDown() override { player_.Finalize(); }

  FwS::ClipKindRegistry& Registry(ClipRegistry registry) {
    switch (registry) {
      case ClipRegistry::kCutScene:
        return *targets_.GetPlayerClipFactory();
      case ClipRegistry::kSchedule:
        return *targets_.GetScheduleClipFactory();
      case ClipRegistry::kLayout:
        break;
    }
    return *targets_.GetLayoutClipFactory();
  }

  CSP::CutScenePlayer player_;
  CSP::PlayerSchedulerTargets targets_{&player_, LC::GetEngineClassCatalog()};
  Sch::CutClassCatalog application_{kClasses, std::size(kClasses), nullptr, 0};
};

// What a name should build in a registry.
enum class Serves { kApplication, kEngine, kNothing };
struct NameCase {
  const char* label;
  ClipRegistry registry;
  const char* name;
  Serves serves;
  FwS::ClipCreator application;  // for kApplication
};

TEST(TalmereClipKinds, ThePlanHoldsEveryRegistrysNames) {
  EXPECT_EQ(App::CountTalmereClipKinds(ClipRegistry::kCutScene), 96u);
  EXPECT_EQ(App::CountTalmereClipKinds(ClipRegistry::kSchedule), 29u);
  EXPECT_EQ(App::CountTalmereClipKinds(ClipRegistry::kLayout), 26u);
  std::size_t replaced = 0;
  for (const App::ClipKindEntry& entry : App::GetTalmereClipKinds()) {
    if (entry.registry == ClipRegistry::kCutScene && entry.registration == App::ClipRegistration::kReplace)
      ++replaced;
  }
  EXPECT_EQ(replaced, 11u);
}

TEST_F(RegistriesTest, EachNameBuildsTheApplicationsClassTheEnginesOrNothing) {
  App::UlkaSchedulerManager manager(nullptr, &targets_, &LC::GetEngineClassCatalog(), &application_);
  ASSERT_TRUE(manager.Initialize(nullptr, 0));
  const NameCase cases[] = {
      {"an application name", ClipRegistry::kCutScene, "TalmereTurnClip", Serves::kApplication,
       &Sch::FrameworkClipCreator<TurnClip>},
      {"a replaced engine name", ClipRegistry::kCutScene, "MotionClip", Serves::kApplication,
       &Sch::FrameworkClipCreator<MotionClip>},
      {"a replaced name whose class is not built keeps the engine's", ClipRegistry::kCutScene, "EffectClip",
       Serves::kEngine, nullptr},
      {"a name whose class is not built", ClipRegistry::kCutScene, "TalmereAskClip", Serves::kNothing,
       nullptr},
      {"the schedule-only pose is not a cut name", ClipRegistry::kCutScene, "TalmereFacialPoseForMccClip",
       Serves::kNothing, nullptr},
      {"the cut pose", ClipRegistry::kCutScene, "TalmereFacialPoseForSchClip", Serves::kApplication,
       &Sch::FrameworkClipCreator<PoseForSch>},
      {"shadow switch takes the engine name over", ClipRegistry::kCutScene, "ShadowOnOffClip",
       Serves::kApplication, &Sch::FrameworkClipCreator<ShadowClip>},
      {"an engine name left alone", ClipRegistry::kCutScene, "CameraClip", Serves::kEngine, nullptr},
      {"motion in schedules", ClipRegistry::kSchedule, "MotionClip", Serves::kApplication,
       &Sch::FrameworkClipCreator<MotionClip>},
      {"shadow switch although the engine has no such schedule name", ClipRegistry::kSchedule,
       "ShadowOnOffClip", Serves::kApplication, &Sch::FrameworkClipCreator<ShadowClip>},
      {"the schedule pose", ClipRegistry::kSchedule, "TalmereFacialPoseForMccClip", Serves::kApplication,
       &Sch::FrameworkClipCreator<PoseForMcc>},
      {"the cut pose is not a schedule name", ClipRegistry::kSchedule, "TalmereFacialPoseForSchClip",
       Serves::kNothing, nullptr},
      {"turn is no schedule name", ClipRegistry::kSchedule, "TalmereTurnClip", Serves::kNothing, nullptr},
      {"an engine schedule name", ClipRegistry::kSchedule, "SEClip", Serves::kEngine, nullptr},
      {"a layout replacement", ClipRegistry::kLayout, "LaySEClip", Serves::kApplication,
       &Sch::FrameworkClipCreator<LaySE>},
      {"the layout fog", ClipRegistry::kLayout, "LayTalmereFogParamClip", Serves::kApplication,
       &Sch::FrameworkClipCreator<LayFog>},
      {"the engine's sync clip in layouts", ClipRegistry::kLayout, "ClipSyncClip", Serves::kEngine, nullptr},
      {"the engine's frame sync in layouts", ClipRegistry::kLayout, "FrameSyncClip", Serves::kEngine,
       nullptr},
      {"motion is no layout name", ClipRegistry::kLayout, "MotionClip", Serves::kNothing, nullptr},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.label);
    FwS::ClipCreator found = Registry(c.registry).Find(c.name);
    switch (c.serves) {
      case Serves::kApplication:
        EXPECT_EQ(found, c.application);
        break;
      case Serves::kEngine:
        ASSERT_NE(found, nullptr);
        EXPECT_NE(LC::GetEngineClassCatalog().ToCutCreator(found), nullptr) << "an engine class";
        break;
      case Serves::kNothing:
        EXPECT_EQ(found, nullptr);
        break;
    }
  }
  // The player builds cuts from its own factory: it got the same answers,
  // and turning the framework's kinds into it again (as the schedule step
  // does) never brings the engine's motion clip back.
  EXPECT_EQ(player_.GetClipFactory()->Find("MotionClip"), &Sch::CreateClip<MotionClip>);
  EXPECT_EQ(player_.GetClipFactory()->Find("TalmereTurnClip"), &Sch::CreateClip<TurnClip>);
  EXPECT_EQ(player_.GetClipFactory()->Find("ClipSyncClip"), &Sch::CreateClip<P::ClipSyncClip>);
  targets_.ApplyPlayerKinds();
  EXPECT_EQ(player_.GetClipFactory()->Find("MotionClip"), &Sch::CreateClip<MotionClip>);
  EXPECT_EQ(player_.GetClipFactory()->Find("BindActorClip"), &Sch::CreateClip<BindClip>);

  // What each registration put in (names served by the application, lines not built).
  EXPECT_EQ(manager.GetRegistrationCount(ClipRegistry::kCutScene).registered, 5u);
  EXPECT_EQ(manager.GetRegistrationCount(ClipRegistry::kCutScene).missing, 91u);
  EXPECT_EQ(manager.GetRegistrationCount(ClipRegistry::kSchedule).registered, 3u);
  EXPECT_EQ(manager.GetRegistrationCount(ClipRegistry::kLayout).registered, 4u);
  manager.Finalize();
}

TEST_F(RegistriesTest, AnInsertNeverOverwritesAndAReplacementErasesFirst) {
  // The registry already holds an application name (first entry kept) and
  // the engine's motion clip (taken over).
  FwS::ClipKindRegistry kinds;
  const FwS::ClipCreator first = &Sch::FrameworkClipCreator<P::ClipSyncClip>;
  ASSERT_TRUE(kinds.Insert("TalmereTurnClip", first));
  ASSERT_TRUE(kinds.Insert("MotionClip", &Sch::FrameworkClipCreator<P::MotionClip>));
  const App::RegistrationCount count = App::RegisterTalmereClipKinds(
      ClipRegistry::kCutScene, kinds, &application_, &LC::GetEngineClassCatalog());
  EXPECT_EQ(kinds.Find("TalmereTurnClip"), first);
  EXPECT_EQ(kinds.Find("MotionClip"), &Sch::FrameworkClipCreator<MotionClip>);
  EXPECT_EQ(count.registered, 4u) << "the kept name is not counted";

  // The same on the player's own factory, with the scheduler's creators.
  Sch::ClipFactory factory;
  factory.Regist("TalmereTurnClip", &Sch::CreateClip<P::ClipSyncClip>);
  factory.Regist("MotionClip", &Sch::CreateClip<P::MotionClip>);
  App::RegisterTalmereClipKinds(factory, &application_);
  EXPECT_EQ(factory.Find("TalmereTurnClip"), &Sch::CreateClip<P::ClipSyncClip>);
  EXPECT_EQ(factory.Find("MotionClip"), &Sch::CreateClip<MotionClip>);

  // Without an application catalog nothing changes.
  Sch::ClipFactory untouched;
  untouched.Regist("MotionClip", &Sch::CreateClip<P::MotionClip>);
  EXPECT_EQ(App::RegisterTalmereClipKinds(untouched, nullptr).registered, 0u);
  EXPECT_EQ(untouched.Find("MotionClip"), &Sch::CreateClip<P::MotionClip>);
}

// Application listeners the test hands in: distinct objects per slot.
class ManagerWithListeners : public App::UlkaSchedulerManager {
 public:
  using UlkaSchedulerManager::UlkaSchedulerManager;
  App::ListenerSet GetApplicationListeners() const override { return set; }
  App::ListenerSet set;
};

TEST_F(RegistriesTest, EachRegistrysHolderAnswersTheTablesListener) {
  // Seven application listeners (the engine's classes stand in for them).
  YORB::Ulka::Engine::Cut::Listeners::ListenerInstances application;
  application.Create();
  ManagerWithListeners manager(nullptr, &targets_, &LC::GetEngineClassCatalog(), &application_);
  manager.set.camera = application.GetCameraListener();
  manager.set.lightEnv = application.GetLightEnvListener();
  manager.set.light = application.GetLightListener();
  manager.set.postEffect = application.GetPostEffectListener();
  manager.set.schedule = application.GetScheduleListener();
  manager.set.character = application.GetCharacterListener();
  manager.set.resource = application.GetResourceListener();
  ASSERT_TRUE(manager.Initialize(nullptr, 0));

  const App::ListenerSet engine = App::ListenerSet::Of(manager.GetListenerInstances());
  const App::ListenerSet mine = manager.set;
  const void* layoutCharacter = manager.GetLayoutCharacterListener();
  ASSERT_NE(layoutCharacter, nullptr);
  struct Row {
    ListenerSlot slot;
    const void* cutScene;
    const void* schedule;
    const void* layout;
  };
  const Row rows[] = {
      {ListenerSlot::kBG, engine.bg, engine.bg, engine.bg},
      {ListenerSlot::kCamera, mine.camera, engine.camera, engine.camera},
      {ListenerSlot::kDrawEnv, engine.drawEnv, engine.drawEnv, engine.drawEnv},
      {ListenerSlot::kEffect, engine.effect, engine.effect, engine.effect},
      {ListenerSlot::kLightEnv, mine.lightEnv, engine.lightEnv, engine.lightEnv},
      {ListenerSlot::kLight, mine.light, engine.light, engine.light},
      {ListenerSlot::kPostEffect, mine.postEffect, engine.postEffect, engine.postEffect},
      {ListenerSlot::kSchedule, mine.schedule, mine.schedule, mine.schedule},
      {ListenerSlot::kSound, engine.sound, engine.sound, engine.sound},
      {ListenerSlot::kCharacter, mine.character, engine.character, layoutCharacter},
      {ListenerSlot::kPack, engine.pack, engine.pack, engine.pack},
      {ListenerSlot::kMotion, engine.motion, engine.motion, engine.motion},
      {ListenerSlot::kResource, mine.resource, mine.resource, mine.resource},
  };
  ASSERT_NE(player_.GetClipListenerHolderContainer(), nullptr);
  ASSERT_NE(targets_.GetScheduleHolderContainer(), nullptr);
  ASSERT_NE(targets_.GetLayoutHolderContainer(), nullptr);
  // Any clip name gets the default holder.
  const P::IClipListenerHolder* cut = player_.GetClipListenerHolderContainer()->Get("TalmereTurnClip");
  const P::IClipListenerHolder* schedule = targets_.GetScheduleHolderContainer()->Get("MotionClip");
  const P::IClipListenerHolder* layout = targets_.GetLayoutHolderContainer()->Get("LaySEClip");
  ASSERT_TRUE(cut != nullptr && schedule != nullptr && layout != nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.slot));
    ASSERT_NE(row.cutScene, nullptr);
    EXPECT_EQ(App::GetHolderListener(*cut, row.slot), row.cutScene);
    EXPECT_EQ(App::GetHolderListener(*schedule, row.slot), row.schedule);
    EXPECT_EQ(App::GetHolderListener(*layout, row.slot), row.layout);
  }
  // The engine's own and the application's listeners are different objects.
  EXPECT_NE(static_cast<const void*>(engine.camera), static_cast<const void*>(mine.camera));
  manager.Finalize();
  EXPECT_EQ(targets_.GetScheduleHolderContainer(), nullptr) << "released with the schedule registries";
  EXPECT_EQ(targets_.GetLayoutHolderContainer(), nullptr) << "released with the player";
}

TEST_F(RegistriesTest, WithoutApplicationListenersTheEnginesServeTheirPlaces) {
  ManagerWithListeners manager(nullptr, &targets_, &LC::GetEngineClassCatalog(), &application_);
  ASSERT_TRUE(manager.Initialize(nullptr, 0));
  const App::ListenerSet engine = App::ListenerSet::Of(manager.GetListenerInstances());
  const P::IClipListenerHolder* cut = player_.GetClipListenerHolderContainer()->Get("CameraClip");
  ASSERT_NE(cut, nullptr);
  for (std::size_t i = 0; i < App::kListenerSlotCount; ++i) {
    const auto slot = static_cast<ListenerSlot>(i);
    EXPECT_EQ(App::GetHolderListener(*cut, slot), engine.At(slot)) << i;
    EXPECT_NE(engine.At(slot), nullptr) << i;
  }
  manager.Finalize();
}

TEST_F(RegistriesTest, TheManagersOwnListenersServeTheApplicationsPlacesOfTheCutSceneHolder) {
  App::UlkaSchedulerManager manager(nullptr, &targets_, &LC::GetEngineClassCatalog(), &application_);
  ASSERT_TRUE(manager.Initialize(nullptr, 0));
  Listeners::TalmereListenerInstances* own = manager.GetListenerInstances();
  ASSERT_NE(own, nullptr);
  const App::ListenerSet engine = App::ListenerSet::Of(own);
  const P::IClipListenerHolder* cut = player_.GetClipListenerHolderContainer()->Get("CameraClip");
  ASSERT_NE(cut, nullptr);
  // The seven places the application serves itself, each by its own listener.
  const struct {
    ListenerSlot slot;
    const void* expected;
  } applicationPlaces[] = {
      {ListenerSlot::kCamera, own->GetTalmereCameraListener()},
      {ListenerSlot::kLightEnv, own->GetTalmereLightEnvListener()},
      {ListenerSlot::kLight, own->GetTalmereLightListener()},
      {ListenerSlot::kPostEffect, own->GetTalmerePostEffectListener()},
      {ListenerSlot::kSchedule, own->GetTalmereScheduleListener()},
      {ListenerSlot::kCharacter, own->GetTalmereCharacterListener()},
      {ListenerSlot::kResource, own->GetTalmereResourceListener()},
  };
  for (const auto& place : applicationPlaces) {
    EXPECT_NE(place.expected, nullptr) << static_cast<int>(place.slot);
    EXPECT_EQ(App::GetHolderListener(*cut, place.slot), place.expected) << static_cast<int>(place.slot);
  }
  for (ListenerSlot slot : {ListenerSlot::kBG, ListenerSlot::kDrawEnv, ListenerSlot::kEffect,
                            ListenerSlot::kSound, ListenerSlot::kPack, ListenerSlot::kMotion})
    EXPECT_EQ(App::GetHolderListener(*cut, slot), engine.At(slot)) << static_cast<int>(slot);
  manager.Finalize();
}

// A layout actor keeps its own transform.
struct OwnTransformActor : Sch::VirtualActor {
  using Vector = YORB::Ulka::Engine::Math::Vector;
  void SetPosition(const Vector& v) override { position = v; }
  void GetPosition(Vector& out) const override { out = position; }
  void SetRotation(const Vector& v) override { rotation = v; }
  void SetScale(const Vector& v) override { scale = v; }
  Vector position{0.0f, 0.0f, 0.0f, 1.0f};
  Vector rotation{0.0f, 0.0f, 0.0f, 1.0f};
  Vector scale{1.0f, 1.0f, 1.0f, 1.0f};
};

TEST(LayoutCharacterListener, MovesTheCutActorItself) {
  App::LayoutCharacterListenerStandIn listener;
  OwnTransformActor actor;
  const YORB::Ulka::Engine::Math::Vector where{1.0f, 2.0f, 3.0f, 1.0f};
  EXPECT_TRUE(listener.SetTranslation(nullptr, &actor, where, false));
  YORB::Ulka::Engine::Math::Vector out{};
  listener.GetTranslation(&out, nullptr, &actor);
  EXPECT_EQ(out.x, 1.0f);
  EXPECT_EQ(out.z, 3.0f);
  EXPECT_TRUE(listener.SetRotation(nullptr, &actor, {0.5f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(actor.rotation.x, 0.5f);
  EXPECT_TRUE(listener.SetScale(nullptr, &actor, {2.0f, 2.0f, 2.0f, 1.0f}));
  EXPECT_EQ(actor.scale.y, 2.0f);
  EXPECT_FALSE(listener.SetRotation(nullptr, nullptr, where));
}

}  // namespace
