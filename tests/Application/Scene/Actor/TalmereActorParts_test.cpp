// The actor base's parts: the model object, controllers and effect-actor
// list made through the container's parts (defaults and doubles), the
// current effect actor, the listeners, the joint and model-part operations,
// and the top-level passes when hooks change the list under them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Application/Scene/Actor/TalmereActorEffectActors.h"
#include "Application/Scene/Actor/TalmereActorParts.h"
#include "Application/Scene/Interfaces/IExAlphaReceiver.h"
#include "Application/Scene/Model/ActorModelSetters.h"
#include "Application/Scene/Model/TalmereModelObject.h"
#include "Application/Scene/Vfx/ITalmereVfxActor.h"
#include "RecordingActor.h"
#include "src/Fw/SceneObject/CharacterController.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "tests/support/FrameUnitSteps.h"

namespace SceneActorTest = Application::Scene::Actor::SceneActorTest;

namespace {

using Application::Scene::Actor::IActorCutSceneManager;
using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorContainerSetup;
using Application::Scene::Actor::TalmereActorEffectActors;
using Application::Scene::Actor::TalmereActorParts;
using Application::Scene::Actor::TickRecord;
using Application::Scene::Vfx::ITalmereVfxActor;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
using Vector = YORB::Ulka::Engine::Math::Vector;

class MarkedEffectActor final : public ITalmereVfxActor {
 public:
  explicit MarkedEffectActor(const char* name) : ITalmereVfxActor(name) {}
  void SetFlagA(bool on) override { a = on; }
  bool IsFlagA() const override { return a; }
  void SetFlagB(bool on) override { b = on; }
  bool IsFlagB() const override { return b; }
  YORB::Ulka::Engine::Math::Matrix* GetAimedJointMatrix(YORB::Ulka::Engine::Math::Matrix* out,
                                                        std::int32_t) override {
    return out;
  }
  bool a = false;
  bool b = true;
};

class PlainActor : public TalmereActor {
 public:
  using TalmereActor::TalmereActor;
};

TEST(TalmereActorParts, TheDefaultsMakeTheApplicationsModelObjectAndControllersOnce) {
  TalmereActorContainer container;
  PlainActor actor("a", 24, &container, 0xC1000001);
  EXPECT_NE(dynamic_cast<Application::Scene::Model::TalmereModelObject*>(actor.GetModelObject()), nullptr);
  // The model helpers find the actor's sort depths and effect source.
  Application::Scene::Model::SetSortDepth(&actor, 3.5f);
  EXPECT_FLOAT_EQ(actor.GetSortDepth(), 3.5f);
  EXPECT_NE(
      dynamic_cast<Application::Scene::Model::ITalmereEffectActorSource*>(static_cast<SO::Actor*>(&actor)),
      nullptr);

  TalmereActor::CharacterController* controller = actor.CreateCharacterController();
  ASSERT_NE(controller, nullptr) << "over a character proxy without a collision scene";
  EXPECT_EQ(actor.CreateCharacterController(), controller) << "a second request answers the first";
  EXPECT_EQ(actor.GetCharacterController(), controller);
  TalmereActor::ScheduleController* schedule = actor.CreateTalmereScheduleController();
  ASSERT_NE(schedule, nullptr);
  EXPECT_EQ(actor.CreateTalmereScheduleController(), schedule);
  TalmereActor::ReferenceResource* references = actor.CreateTalmereReferenceResource();
  ASSERT_NE(references, nullptr);
  EXPECT_EQ(actor.CreateTalmereReferenceResource(), references);
}

// Doubles for every part, counting what the actors ask for.
class CountingParts : public TalmereActorParts {
 public:
  class TickingEffects : public TalmereActorEffectActors {
   public:
    explicit TickingEffects(std::vector<std::string>* log) : log_(log) {}
    bool WantsTick() const override { return true; }
    void Tick(const TickRecord& tick) override { log_->push_back("effects" + std::to_string(tick.ticks)); }

   private:
    std::vector<std::string>* log_;
  };

  SO::IModelObjectFactory* GetModelObjectFactory() const override {
    ++factoryAsked;
    return TalmereActorParts::GetModelObjectFactory();
  }
  CharacterController* CreateCharacterController(TalmereActor&) const override {
    ++controllers;
    return nullptr;
  }
  std::unique_ptr<TalmereActorEffectActors> CreateEffectActors(TalmereActor&) const override {
    return std::make_unique<TickingEffects>(log);
  }
  mutable int factoryAsked = 0;
  mutable int controllers = 0;
  std::vector<std::string>* log = nullptr;
};

TEST(TalmereActorParts, AContainersPartsReplaceTheDefaultsAndTheEffectListTicksFirst) {
  SceneActorTest::HookLog hooks;
  std::vector<std::string> effects;
  CountingParts parts;
  parts.log = &effects;
  TalmereActorContainerSetup setup;
  setup.actorParts = &parts;
  TalmereActorContainer container(setup);
  SceneActorTest::RecordingActor actor("r", 24, &container, 0xC1000001, nullptr, &hooks);
  EXPECT_EQ(parts.factoryAsked, 1);
  EXPECT_EQ(actor.CreateCharacterController(), nullptr);
  EXPECT_EQ(actor.CreateCharacterController(), nullptr);
  EXPECT_EQ(parts.controllers, 2) << "nothing was made, so each request asks again";
  container.Tick(5, false);
  EXPECT_EQ(effects, (std::vector<std::string>{"effects5"}));
  EXPECT_EQ(hooks.Take(), (std::vector<std::string>{"r:tick5"}));
}

TEST(TalmereActorEffectActors, TheNewestIsCurrentOnceThenTheOldest) {
  TalmereActorContainer container;
  PlainActor actor("a", 24, &container, 0xC1000001);
  EXPECT_EQ(actor.GetCurrentEffectActor(), nullptr);
  MarkedEffectActor first("first");
  MarkedEffectActor second("second");
  actor.GetEffectActors().Add(&first);
  actor.GetEffectActors().Add(&second);
  actor.GetEffectActors().Add(&second);
  actor.GetEffectActors().Add(nullptr);
  EXPECT_EQ(actor.GetEffectActors().GetCount(), 2u);
  EXPECT_EQ(actor.GetCurrentEffectActor(), &second);
  EXPECT_TRUE(second.a);
  EXPECT_FALSE(second.b) << "its second mark is cleared when it is taken";
  EXPECT_EQ(actor.GetCurrentEffectActor(), &first) << "in use already: the oldest";
  // The model object hands its state to the current effect actor.
  actor.GetEffectActors().Remove(&second);
  EXPECT_EQ(actor.GetEffectActors().GetCount(), 1u);
  // The clip listener's effect actor: the list's current one, else the
  // engine actor's own, made once.
  EXPECT_EQ(actor.GetClipListener()->GetEffectActor(&actor), &first);
  PlainActor bare("b", 24, &container, 0xC1000002);
  SO::VfxActor* made = bare.GetClipListener()->GetEffectActor(&bare);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(bare.GetClipListener()->GetEffectActor(&bare), made);
  EXPECT_EQ(bare.GetClipListener()->GetEffectActor(nullptr), nullptr);
}

class CutActor : public TalmereActor, public IActorCutSceneManager {
 public:
  using TalmereActor::TalmereActor;
  IActorCutSceneManager* GetCutSceneManager() override { return hasManager ? this : nullptr; }
  bool SetCutParameterValue(const ResourceUid& key, std::int32_t value) override {
    calls.push_back(std::string(reinterpret_cast<const char*>(key.bytes)) + "=" + std::to_string(value));
    return true;
  }
  void Show(bool show) override { calls.push_back(show ? "show" : "hide"); }
  bool hasManager = true;
  std::vector<std::string> calls;
};

TEST(TalmereActorListeners, TheClipListenerReachesTheActorAndTheSchedulerListenerItsOwner) {
  TalmereActorContainer container;
  CutActor actor("c", 13, &container, 0xC0000005);
  auto* clips = actor.GetClipListener();
  ASSERT_NE(clips, nullptr);
  const auto key = IActorCutSceneManager::ResourceUid::FromText("cut_a");
  clips->PlayCut(&actor, key);
  clips->SetVisible(&actor, false);
  actor.hasManager = false;
  clips->PlayCut(&actor, key);  // no manager: nothing
  clips->PlayCut(nullptr, key);
  clips->SetVisible(nullptr, true);
  // The weapon and equipment operations do nothing on a plain actor.
  clips->SetWeaponAutoConst(&actor, 1, 1);
  clips->ShowHideEquip(&actor, 1, false);
  EXPECT_EQ(actor.calls, (std::vector<std::string>{"cut_a=1", "hide"}));
  ASSERT_NE(actor.GetSchedulerListener(), nullptr);
  EXPECT_EQ(actor.GetSchedulerListener()->GetOwnerActor(), &actor);
  EXPECT_EQ(actor.GetSchedulerListener()->ChooseNextBlock(nullptr, 7), 7) << "the engine's default";
  EXPECT_FALSE(actor.GetSchedulerListener()->WaitAtEndOfBlock(nullptr));
}

TEST(TalmereActorJoints, WithoutABuiltModelTheActorAnswersItsPositionAndTheRoot) {
  TalmereActorContainer container;
  PlainActor actor("a", 24, &container, 0xC1000001);
  actor.SetPosition(Vector{1.0f, 2.0f, 3.0f, 1.0f});
  Vector out{};
  actor.GetJointPosition(out, -1);
  EXPECT_FLOAT_EQ(out.x, 1.0f);
  EXPECT_FLOAT_EQ(out.z, 3.0f);
  actor.GetJointPositionByName(out, "nothing");  // no such joint: -1, the actor
  EXPECT_FLOAT_EQ(out.y, 2.0f);
  EXPECT_EQ(actor.GetModelOfIndex(0), actor.GetModelObject());
  EXPECT_EQ(actor.GetModelOfIndex(1), nullptr);
  EXPECT_EQ(actor.FindJointInModel(1, "j"), 0) << "no model of index 1: the root";
  EXPECT_EQ(actor.FindJointInModel(0, nullptr), 0);
  EXPECT_FALSE(actor.SetModelComponentPartsValue(0.5f)) << "no built model";
  EXPECT_FALSE(actor.SetModelComponentPartsColor(Vector{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_FALSE(actor.IsJointMissing(3));
  YORB::Ulka::Engine::Math::Matrix m;
  actor.GetJointMatrix(m, 0, nullptr, nullptr);
  EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);
  EXPECT_FLOAT_EQ(m.m[3][0], 0.0f);
}

// A hook that changes the container's list while a top-level pass runs.
class MeddlingActor : public SceneActorTest::RecordingActor {
 public:
  using RecordingActor::RecordingActor;
  void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) override {
    RecordingActor::Update(elapsed);
    if (action) {
      auto run = std::move(action);
      action = nullptr;
      run();
    }
  }
  std::function<void()> action;
};

TEST(TalmereActorContainerMap, TopLevelPassesSeeWhatHooksChangeUnderThem) {
  struct Case {
    const char* name;
    // What the first actor's update does to the others (b, c).
    std::function<void(TalmereActorContainer&, SceneActorTest::HookLog&, MeddlingActor& b, MeddlingActor& c)>
        act;
    std::vector<std::string> updated;
  };
  const Case cases[] = {
      {"c becomes b's child: reached through b only",
       [](TalmereActorContainer&, SceneActorTest::HookLog&, MeddlingActor& b, MeddlingActor& c) {
         c.SetParent(&b);
       },
       {"a:update", "b:update", "c:update"}},
      {"b is released: not visited",
       [](TalmereActorContainer&, SceneActorTest::HookLog&, MeddlingActor& b, MeddlingActor&) {
         b.Release();
       },
       {"a:update", "c:update"}},
      {"a new top-level actor is visited in the same pass",
       [](TalmereActorContainer& container, SceneActorTest::HookLog& log, MeddlingActor&, MeddlingActor&) {
         new SceneActorTest::RecordingActor("d", 24, &container, 0xC1000009, nullptr, &log);
       },
       {"a:update", "b:update", "c:update", "d:update"}},
      {"c leaves b: visited at top level",
       [](TalmereActorContainer&, SceneActorTest::HookLog&, MeddlingActor&, MeddlingActor& c) {
         c.SetParent(nullptr);
       },
       {"a:update", "b:update", "c:update"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneActorTest::HookLog log;
    TalmereActorContainer container;
    auto* a = new MeddlingActor("a", 24, &container, 0xC1000001, nullptr, &log);
    auto* b = new MeddlingActor("b", 24, &container, 0xC1000002, nullptr, &log);
    auto* d = new MeddlingActor("c", 24, &container, 0xC1000003, nullptr, &log);
    if (std::string(c.name).rfind("c leaves", 0) == 0) d->SetParent(b);
    container.RunUpdate(TestSupport::FrameUnitStep(1.0f));  // builds the positions
    log.Take();
    a->action = [&] { c.act(container, log, *b, *d); };
    container.RunUpdate(TestSupport::FrameUnitStep(1.0f));
    std::vector<std::string> updates;
    for (const std::string& line : log.Take())
      if (line.find(":update") != std::string::npos) updates.push_back(line);
    EXPECT_EQ(updates, c.updated);
    container.FlushReleasedActors();
  }
}

// The ex-alpha clip finds the bound actor by its receiver face; the value
// lands in the actor's model object whole (all four values).
TEST(TalmereActorExAlpha, TheBoundActorsModelObjectKeepsTheValue) {
  TalmereActorContainer container;
  PlainActor actor("a", 24, &container, 0xC1000001);
  auto* receiver = dynamic_cast<Application::Scene::Interfaces::IExAlphaReceiver*>(
      static_cast<YORB::Ulka::Engine::Fw::SceneObject::Actor*>(&actor));
  ASSERT_NE(receiver, nullptr);
  ASSERT_NE(actor.GetModelObject(), nullptr);
  receiver->SetExAlpha({0.5f, 0.25f, 0.125f, 0.0f});
  const YORB::Ulka::Engine::Math::Vector& kept = actor.GetModelObject()->GetParameterC();
  EXPECT_FLOAT_EQ(kept.x, 0.5f);
  EXPECT_FLOAT_EQ(kept.y, 0.25f);
  EXPECT_FLOAT_EQ(kept.z, 0.125f);
  EXPECT_FLOAT_EQ(kept.w, 0.0f);
}

}  // namespace
