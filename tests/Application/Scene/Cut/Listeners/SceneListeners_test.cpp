// The application's light, character, schedule and resource listeners on
// scene doubles, and the listener set with the holders it fills.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Listeners/TalmereCutCameraListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutCharacterListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutLightEnvListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutLightListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutPostEffectListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutResourceListener.h"
#include "Application/Scene/Cut/Listeners/TalmereCutScheduleListener.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"
#include "tests/src/UlkaVfx/Vek/EffectDoubles.h"
#include "tests/support/AppClipHarness.h"

namespace CorvaneTestDoubles = YORB::Ulka::Engine::UlkaVfx::Vek::CorvaneTestDoubles;
namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace AppClipHarness = TestSupport::AppClipHarness;

namespace Application::Scene::Cut::Listeners::SceneListenersTest {

using AppClipHarness::AppClipHarnessTest;
using AppClipHarness::CharaActorDouble;
namespace L = Application::Scene::Cut::Listeners;
namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace Math = YORB::Ulka::Engine::Math;

class SceneListenerHarness : public AppClipHarnessTest {
 protected:
  AppClipHarness::SceneLog& Log() { return World().log; }
  // The cut actor bound to a scene object (the harness's "mover").
  Sch::IScheduleActor* BoundActor() { return GetScheduler()->GetActor(ClipHarness::kBoundActor); }
};

TEST_F(SceneListenerHarness, CutLightsAreLightActorsOfTheCutManager) {
  P::IClip* clip = EnteredClip();
  L::TalmereCutLightListener& lights = *Instances().GetTalmereLightListener();
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode model("model");
  P::SceneObject* light = lights.CreateLight(clip, nullptr, "lamp", &model);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(Log().Sequence(), "CutManager.CreateCutLight Light.BindModel");
  EXPECT_EQ(Log().calls[0].text, "lamp");

  Log().calls.clear();
  lights.SetLightTransform(clip, light, {1, 2, 3, 1}, {0, 1, 0, 1}, {2, 2, 2, 1});
  EXPECT_EQ(Log().Sequence(), "Light.SetPosition Light.SetRotation Light.SetScale");
  ClipHarness::ExpectNumbers(Log().calls[0], {1, 2, 3, 1});
  ClipHarness::ExpectNumbers(Log().calls[2], {2, 2, 2, 1});

  Log().calls.clear();
  EXPECT_TRUE(lights.DeleteLight(clip, nullptr, light));
  EXPECT_EQ(Log().Sequence(), "CutManager.QueueRelease");
  EXPECT_EQ(Log().calls[0].text, "lamp");
}

TEST_F(SceneListenerHarness, NoCutManagerMakesNoLightAndNoRelease) {
  P::IClip* clip = EnteredClip();
  L::TalmereCutLightListener& lights = *Instances().GetTalmereLightListener();
  World().hasCutManager = false;
  EXPECT_EQ(lights.CreateLight(clip, nullptr, "lamp", nullptr), nullptr);
  AppClipHarness::LightActorDouble standing("lamp", Log());
  EXPECT_FALSE(lights.DeleteLight(clip, nullptr, &standing));
  EXPECT_EQ(lights.GetRenderLight(clip, nullptr, &standing), nullptr);
  lights.StopLightMotion(clip, &standing, 0);
  lights.RemoveLightMotion(clip, nullptr, &standing, 0);
  EXPECT_TRUE(Log().calls.empty());
  EXPECT_TRUE(World().cutManager.lights.empty());
  // A light the cut manager fails to make is null too.
  World().hasCutManager = true;
  World().cutManager.makeLights = false;
  EXPECT_EQ(lights.CreateLight(clip, nullptr, "lamp", nullptr), nullptr);
}

TEST_F(SceneListenerHarness, CutLightSetsReachCharactersOnly) {
  EnteredClip();
  L::TalmereCutCharacterListener& characters = *Instances().GetTalmereCharacterListener();
  int lightSet = 0;
  CharaActorDouble hero("hero", Log());
  struct Case {
    const char* name;
    YORB::Ulka::Engine::Fw::SceneObject::Actor* object;
    std::string expected;
  };
  YORB::Ulka::Engine::Fw::SceneObject::Actor plain("plain", 3, nullptr);
  const Case cases[] = {
      {"character", &hero, "Chara.AddCutLightSet Chara.RemoveCutLights"},
      {"not a character", &plain, ""},
      {"no scene object", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().calls.clear();
    ClipHarness::SceneObjectStandIn() = c.object;
    characters.AddModelLights(GetClip(0), BoundActor(), &lightSet);
    characters.RemoveModelLights(GetClip(0), BoundActor(), &lightSet);
    EXPECT_EQ(Log().Sequence(), c.expected);
    for (const auto& call : Log().calls) EXPECT_EQ(call.numbers.at(0), 1.0) << "light group";
  }
}

TEST_F(SceneListenerHarness, ScheduleEventsOfAnActorWithoutSceneObjectAnswerNull) {
  L::TalmereCutScheduleListener& schedules = *Instances().GetTalmereScheduleListener();
  int action = 0;
  EXPECT_EQ(schedules.OnActionStarted(nullptr, nullptr, &action), nullptr);
  EXPECT_EQ(schedules.OnActionEnded(nullptr, nullptr, &action), nullptr);
  EXPECT_EQ(schedules.OnActionHoldBegan(nullptr, nullptr, &action), nullptr);
  EXPECT_EQ(schedules.OnActionHoldEnded(nullptr, nullptr, &action), nullptr);
  EXPECT_EQ(schedules.OnActionDataTransferred(nullptr, nullptr, &action, nullptr), nullptr);
}

// The resource requests' order of asking.
class ResourceServicesDouble : public L::IResourceRequestServices {
 public:
  std::intptr_t FindReferenceOfType(P::SceneObject*, std::intptr_t, std::intptr_t) override {
    return Answer("typed");
  }
  std::intptr_t RequestReference(P::SceneObject*, std::intptr_t, std::intptr_t) override {
    return Answer("reference");
  }
  std::intptr_t RegisterInGraph(Sch::ResourceReference*, std::intptr_t, std::intptr_t) override {
    return Answer("register");
  }
  std::intptr_t RequestFromGraph(Sch::ResourceReference*, std::intptr_t, std::intptr_t) override {
    return Answer("graph");
  }
  std::intptr_t RequestDefault(Sch::ResourceReference*, std::intptr_t, std::intptr_t) override {
    return Answer("default");
  }
  std::intptr_t Answer(const std::string& step) {
    asked += (asked.empty() ? "" : " ") + step;
    return step == answering ? 42 : 0;
  }
  std::string answering;
  std::string asked;
};

TEST_F(SceneListenerHarness, ResourceRequestsOfEffectCutsAskTheEffectFirst) {
  P::IClip* clip = EnteredClip();
  L::TalmereCutResourceListener& resources = *Instances().GetTalmereResourceListener();
  ResourceServicesDouble services;
  resources.SetServices(&services);
  Sch::ResourceReference* request = GetScheduler()->GetResourceReference();
  ASSERT_NE(request, nullptr);
  Application::Scene::Vfx::VfxTalmereParameter effect;
  YORB::Ulka::Engine::Fw::SceneObject::Actor bound("bound", 3, nullptr);
  struct Case {
    const char* name;
    bool effectRecord;
    bool bound;
    const char* answering;
    const char* asked;
    std::intptr_t answer;
  };
  const Case cases[] = {
      {"effect cut, typed reference", true, true, "typed", "typed", 42},
      {"effect cut, graph registration", true, true, "register", "typed register", 42},
      {"effect cut, graph request", true, true, "graph", "typed register graph", 42},
      {"effect cut, default", true, true, "default", "typed register graph default", 42},
      {"plain cut, reference", false, true, "reference", "reference", 42},
      {"plain cut, default", false, true, "default", "reference default", 42},
      {"unbound actor", true, false, "typed", "default", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.asked.clear();
    services.answering = c.answering;
    SetScheduleParameter(c.effectRecord ? &effect : nullptr);
    ClipHarness::SceneObjectStandIn() = c.bound ? &bound : nullptr;
    EXPECT_EQ(resources.Request(clip, BoundActor(), request, 1, 2), c.answer);
    EXPECT_EQ(services.asked, c.asked);
  }
  EXPECT_EQ(resources.Request(clip, BoundActor(), nullptr, 1, 2), 0);
  SetScheduleParameter(nullptr);
  resources.SetServices(nullptr);
}

// Which listener each getter of each registry's holder answers.
TEST_F(SceneListenerHarness, HoldersFollowTheRegistryTable) {
  L::TalmereListenerInstances& set = Instances();
  P::ICutCharacterListener* layoutCharacter = set.GetCharacterListener();  // any other object
  struct Row {
    const char* getter;
    const void* cut;
    const void* mcc;
    const void* layout;
    const void* (*get)(const P::IClipListenerHolder&);
  };
  auto asVoid = [](const void* p) { return p; };
  const std::vector<Row> rows = {
      {"BG", asVoid(static_cast<P::ICutBGListener*>(set.GetBGListener())),
       asVoid(static_cast<P::ICutBGListener*>(set.GetBGListener())),
       asVoid(static_cast<P::ICutBGListener*>(set.GetBGListener())),
       [](const P::IClipListenerHolder& h) -> const void* { return h.GetBGListener(); }},
      {"camera", asVoid(static_cast<P::ICutCameraListener*>(set.GetTalmereCameraListener())),
       asVoid(static_cast<P::ICutCameraListener*>(set.GetCameraListener())),
       asVoid(static_cast<P::ICutCameraListener*>(set.GetCameraListener())),
       [](const P::IClipListenerHolder& h) -> const void* { return h.GetCameraListener(); }},
      {"light environment", asVoid(static_cast<P::ICutLightEnvListener*>(set.GetTalmereLightEnvListener())),
       asVoid(static_cast<P::ICutLightEnvListener*>(set.GetLightEnvListener())),
       asVoid(static_cast<P::ICutLightEnvListener*>(set.GetLightEnvListener())),
       [](const P::IClipListenerHolder& h) -> const void* { return h.GetLightEnvListener(); }},
      {"light", asVoid(static_cast<P::ICutLightListener*>(set.GetTalmereLightListener())),
       asVoid(static_cast<P::ICutLightListener*>(set.GetLightListener())),
       asVoid(static_cast<P::ICutLightListener*>(set.GetLightListener())),
       [](const P::IClipListenerHolder& h) -> const void* { return h.GetLightListener(); }},
      {"post effect", asVoid(static_cast<P::ICutPostEffectListener*>(set.GetTalmerePostEffectListener())),
       asVoid(static_cast<P::ICutPostEffectListener*>(set.GetPostEffectListener())),
       asVoid(static_cast<P::ICutPostEffectListener*>(set.GetPostEffectListener())),
       [](const P::IClipListenerHolder& h) -> const void* { return h.GetPostEffectListener(); }},
      {"schedule", asVoid(static_cast<P::ICutScheduleListener*>(set.GetTalmereScheduleListener())),
       asVoid(static_cast<P::ICutScheduleListener*>(set.GetTalmereScheduleListener())),
       asVoid(static_cast<P::ICutScheduleListener*>(set.GetTalmereScheduleListener())),
       [](const P::IClipListenerHolder& h) -> const void* { return h.GetScheduleListener(); }},
      {"character", asVoid(static_cast<P::ICutCharacterListener*>(set.GetTalmereCharacterListener())),
       asVoid(static_cast<P::ICutCharacterListener*>(set.GetCharacterListener())), asVoid(layoutCharacter),
       [](const P::IClipListenerHolder& h) -> const void* { return h.GetCharacterListener(); }},
      {"resource", asVoid(static_cast<P::ICutResourceListener*>(set.GetTalmereResourceListener())),
       asVoid(static_cast<P::ICutResourceListener*>(set.GetTalmereResourceListener())),
       asVoid(static_cast<P::ICutResourceListener*>(set.GetTalmereResourceListener())),
       [](const P::IClipListenerHolder& h) -> const void* { return h.GetResourceListener(); }},
      {"motion", asVoid(static_cast<P::ICutMotionListener*>(set.GetMotionListener())),
       asVoid(static_cast<P::ICutMotionListener*>(set.GetMotionListener())),
       asVoid(static_cast<P::ICutMotionListener*>(set.GetMotionListener())),
       [](const P::IClipListenerHolder& h) -> const void* { return h.GetMotionListener(); }},
  };
  L::TalmereClipListenerHolder cut, mcc, layout;
  set.FillHolder(cut, L::HolderKind::kCutScene);
  set.FillHolder(mcc, L::HolderKind::kMotionCurve);
  set.FillHolder(layout, L::HolderKind::kLayout, layoutCharacter);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.getter);
    EXPECT_NE(row.cut, nullptr);
    EXPECT_EQ(row.get(cut), row.cut);
    EXPECT_EQ(row.get(mcc), row.mcc);
    EXPECT_EQ(row.get(layout), row.layout);
  }
}

TEST(TalmereListenerInstances, CreatingAgainReplacesEveryListener) {
  L::TalmereListenerInstances set;
  set.Create();
  const void* before[] = {set.GetTalmereCameraListener(), set.GetTalmerePostEffectListener(),
                          set.GetTalmereResourceListener(), set.GetCameraListener()};
  set.Create();  // the old objects go (the leak checker sees any left)
  const void* after[] = {set.GetTalmereCameraListener(), set.GetTalmerePostEffectListener(),
                         set.GetTalmereResourceListener(), set.GetCameraListener()};
  for (std::size_t i = 0; i < std::size(before); ++i) {
    EXPECT_NE(after[i], nullptr);
    EXPECT_NE(after[i], before[i]);
  }
}

TEST(TalmereListenerInstances, DestroyingASetWithMissingListenersDeletesTheRest) {
  L::TalmereListenerInstances set;
  set.Create();
  set.SetCameraListener(nullptr);
  set.SetPostEffectListener(nullptr);
  // Destruction (at scope end) deletes only what exists.
  EXPECT_EQ(set.GetCameraListener(), nullptr);
  EXPECT_NE(set.GetTalmereCameraListener(), nullptr);
}

// The set's effect listener acts through the effects engine's services: a
// detached running effect is released when it ends, a killed one at once; a
// set that goes stops listening to the effects it still waits for.
TEST(TalmereListenerInstances, TheEffectListenerReleasesThroughTheEffectServices) {
  CorvaneTestDoubles::NeutralEffect ends;
  CorvaneTestDoubles::NeutralEffect waits;
  {
    L::TalmereListenerInstances set;
    set.Create();
    YORB::Ulka::Engine::Cut::Listeners::CutEffectListener* listener = set.GetEffectListener();
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(listener->StopEffect(nullptr, nullptr, &ends));  // true: the listener has its services
    listener->DetachEffect(nullptr, nullptr, &ends, 0);
    listener->DetachEffect(nullptr, nullptr, &waits, 0);
    EXPECT_EQ(set.GetEffectServices().GetWaitingCount(), 2u);
    ends.ReportEnded();
    EXPECT_EQ(ends.GetListenerCount(), 0u);
    EXPECT_EQ(set.GetEffectServices().GetWaitingCount(), 1u);
    set.Create();  // the new effect listener uses the same services
    EXPECT_TRUE(set.GetEffectListener()->StopEffect(nullptr, nullptr, &waits));
  }
  EXPECT_EQ(waits.GetListenerCount(), 0u);
  waits.ReportEnded();  // nobody is told
}

}  // namespace Application::Scene::Cut::Listeners::SceneListenersTest
