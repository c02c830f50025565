#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "src/Cut/Listeners/ListenerInstances.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/ScheduleController.h"
#include "src/Fw/SceneObject/VfxContainer.h"
#include "tests/src/UlkaVfx/Vek/EffectDoubles.h"

namespace CorvaneTestDoubles = YORB::Ulka::Engine::UlkaVfx::Vek::CorvaneTestDoubles;

namespace {

namespace Cut = YORB::Ulka::Engine::Cut;
namespace Fw = YORB::Ulka::Engine::Fw;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
namespace Math = YORB::Ulka::Engine::Math;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;
using YORB::Ulka::Engine::Common::FrameTicks;
namespace L = Cut::Listeners;
using Cut::Plugins::CutSoundHandle;
using Cut::Scheduler::VirtualActor;

// Light environment --------------------------------------------------------------

// Two renderer lights in one set, their category preset to 7.
struct TwoLights {
  TwoLights() {
    for (auto& light : lights) {
      light = std::make_unique<Renderer::LightNode>();
      light->SetCategory(kPreset);
      set.AddLight(light.get(), false);
    }
  }
  static constexpr std::uint8_t kPreset = 7;
  std::unique_ptr<Renderer::LightNode> lights[2];
  Renderer::LightSet set;
};

TEST(CutLightEnvListener, ModesZeroToTwoPutTheListIntoTheGroupSlotAndOneAndTwoMarkTheLights) {
  struct Case {
    const char* name;
    std::int32_t group;
    std::int32_t mode;
    std::uint32_t added;
    std::uint8_t category;
  };
  const Case cases[] = {
      {"mode 0 keeps the category", 1, 0, 2, TwoLights::kPreset},
      {"mode 1", 1, 1, 2, 1},
      {"mode 2", 4, 2, 2, 2},
      {"mode 3 does nothing", 1, 3, 0, TwoLights::kPreset},
      {"a negative mode does nothing", 1, -1, 0, TwoLights::kPreset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoLights two;
    Renderer::LightEnv environment;
    L::CutLightEnvListener listener;
    listener.AddLightsToGroup(nullptr, &environment, c.group, &two.set, c.mode);
    for (int slot = 0; slot < Renderer::LightEnv::kSlotCount; ++slot)
      EXPECT_EQ(environment.GetLightCount(slot), slot == c.group ? c.added : 0u) << slot;
    if (c.added == 2) {
      EXPECT_EQ(environment.GetLight(c.group, 0), two.lights[0].get());
      EXPECT_EQ(environment.GetLight(c.group, 1), two.lights[1].get());
    }
    for (const auto& light : two.lights) EXPECT_EQ(light->GetCategory(), c.category);
  }
}

TEST(CutLightEnvListener, RemovalActsForModesZeroToTwoOnly) {
  for (std::int32_t mode : {0, 1, 2, 3, 7}) {
    SCOPED_TRACE(mode);
    TwoLights two;
    Renderer::LightNode other;
    Renderer::LightEnv environment;
    environment.AddLight(1, &other);
    L::CutLightEnvListener listener;
    listener.AddLightsToGroup(nullptr, &environment, 1, &two.set, 0);
    listener.RemoveLightsFromGroup(nullptr, &environment, 1, &two.set, mode);
    const bool removes = mode <= 2;
    ASSERT_EQ(environment.GetLightCount(1), removes ? 1u : 3u);
    EXPECT_EQ(environment.GetLight(1, 0), &other);
  }
  // Missing environment or list: nothing happens.
  L::CutLightEnvListener listener;
  TwoLights two;
  listener.AddLightsToGroup(nullptr, nullptr, 1, &two.set, 1);
  EXPECT_EQ(two.lights[0]->GetCategory(), TwoLights::kPreset);
  Renderer::LightEnv environment;
  listener.AddLightsToGroup(nullptr, &environment, 1, nullptr, 1);
  listener.SetLightEnvGroup(nullptr, &environment, 1, 5);
  EXPECT_EQ(environment.GetLightCount(1), 0u);
}

// Draw environment ---------------------------------------------------------------

// A world whose draw manager hands out one draw environment.
class DrawWorld : public Fw::SceneObject::IWorld, public Fw::SceneObject::IDrawManager {
 public:
  Fw::SceneObject::IActorContainer* GetActorContainer() override { return nullptr; }
  Fw::SceneObject::IResourceSceneGraph* GetResourceSceneGraph() override { return nullptr; }
  Fw::SceneObject::ICameraContainer* GetCameraContainer() override { return nullptr; }
  Fw::Framework::ApplicationConfiguration* GetApplicationConfiguration() override { return nullptr; }
  Fw::SceneObject::IPhysicsScene* GetPhysicsScene() override { return nullptr; }
  Fw::SceneObject::IDrawManager* GetDrawManager() override { return hasDrawManager ? this : nullptr; }
  Fw::SceneObject::DrawLayer::IDrawLayerManager* GetDrawLayerManager() override { return nullptr; }
  Fw::SceneObject::IBGLayoutController* GetBGLayoutController() override { return nullptr; }

  void RegisterNode(Fw::SceneObject::IModelNode*) override {}
  void UnregisterNode(Fw::SceneObject::IModelNode*) override {}
  std::uintptr_t GetDrawEnvironment() override { return reinterpret_cast<std::uintptr_t>(&environment); }
  void SetView(const Math::Matrix&) override {}
  void ClearLayers() override {}
  void AddRule(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void AddLayer(const char*, std::uint8_t) override {}
  std::int32_t GetLayerCount() const override { return 0; }
  void SetLayerSwitches(std::int32_t, const LayerSwitches&) override {}
  void SetLayerActive(std::int32_t, bool) override {}
  std::int32_t FindLayer(const char*) const override { return -1; }
  std::int32_t CountActiveItems() const override { return 0; }

  bool hasDrawManager = true;
  Renderer::DrawEnv environment{false};
};

TEST(CutDrawEnvListener, ReachesTheDrawManagersEnvironmentAndItsLights) {
  DrawWorld world;
  Cut::Scheduler::SchedulerParameter parameter(&world, 0);
  Cut::Scheduler::ResourceReference reference(nullptr, &parameter, nullptr, nullptr);
  L::CutDrawEnvListener listener;
  Renderer::DrawEnv* current = listener.GetCurrentDrawEnv(nullptr, &reference);
  ASSERT_EQ(current, &world.environment);
  EXPECT_EQ(listener.GetLightEnv(nullptr, current), world.environment.GetLightEnv());
  Renderer::LightSet set;
  listener.SetDrawEnvLightSet(nullptr, current, &set);
  EXPECT_EQ(world.environment.GetLightSet(), &set);
  EXPECT_EQ(listener.GetDrawEnvLightSet(nullptr, current), &set);

  // Without a draw manager, a world or a reference there is no environment.
  world.hasDrawManager = false;
  EXPECT_EQ(listener.GetCurrentDrawEnv(nullptr, &reference), nullptr);
  Cut::Scheduler::SchedulerParameter noWorld(nullptr, 0);
  Cut::Scheduler::ResourceReference bare(nullptr, &noWorld, nullptr, nullptr);
  EXPECT_EQ(listener.GetCurrentDrawEnv(nullptr, &bare), nullptr);
  EXPECT_EQ(listener.GetCurrentDrawEnv(nullptr, nullptr), nullptr);
  EXPECT_EQ(listener.GetLightEnv(nullptr, nullptr), nullptr);
  EXPECT_EQ(listener.GetDrawEnvLightSet(nullptr, nullptr), nullptr);
}

// Sound --------------------------------------------------------------------------

class RecordingSound : public L::ISoundServices {
 public:
  std::uintptr_t GetBank(Cut::Plugins::ResourceNode* sound) override {
    calls.push_back("bank");
    return sound == bankNode ? 0x5000 : 0;
  }
  CutSoundHandle Play(std::uintptr_t bank, std::int32_t number, std::uint32_t flags) override {
    calls.push_back("play " + std::to_string(bank) + " " + std::to_string(number) + " " +
                    std::to_string(flags));
    return CutSoundHandle{0x77, 3};
  }
  void SetNonPositional(const CutSoundHandle& s, bool on) override { Log("nonpositional", s, on ? 1 : 0, 0); }
  void SetVolume(const CutSoundHandle& s, float v, std::int32_t ms) override { Log("volume", s, v, ms); }
  void Start(const CutSoundHandle& s, std::int32_t ms) override { Log("start", s, 0, ms); }
  bool Stop(const CutSoundHandle& s, std::int32_t ms) override {
    Log("stop", s, 0, ms);
    return true;
  }
  void SetPosition(const CutSoundHandle& s, const Math::Vector& p) override { Log("position", s, p.x, 0); }
  void SetParameter(const CutSoundHandle& s, float v, std::int32_t ms) override {
    Log("parameter", s, v, ms);
  }
  void Log(const char* what, const CutSoundHandle& s, float value, std::int32_t ms) {
    calls.push_back(std::string(what) + " " + std::to_string(s.sound) + " " + std::to_string(value) + " " +
                    std::to_string(ms));
  }

  Cut::Plugins::ResourceNode* bankNode = nullptr;
  std::vector<std::string> calls;
};

Cut::Plugins::ResourceNode* FakeNode(int i) {
  alignas(16) static unsigned char nodes[2][16];
  return reinterpret_cast<Cut::Plugins::ResourceNode*>(nodes[i]);
}

TEST(CutSoundListener, EachCallReachesTheSoundFacadeWithFadesInMilliseconds) {
  struct Case {
    const char* name;
    void (*call)(L::CutSoundListener&, CutSoundHandle&);
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"start: flag, volume at once, then a fade-in of 0.5 s",
       [](L::CutSoundListener& l, CutSoundHandle& h) {
         EXPECT_TRUE(l.StartSound(nullptr, nullptr, nullptr, &h, nullptr, 9.0f, 0.5f, 150000, true, false));
       },
       {"nonpositional 119 1.000000 0", "volume 119 0.500000 0", "start 119 0.000000 500"}},
      {"a fade-in of no ticks fades over one tick (0 ms)",
       [](L::CutSoundListener& l, CutSoundHandle& h) {
         l.StartSound(nullptr, nullptr, nullptr, &h, nullptr, 0.0f, 1.0f, 0, false, false);
       },
       {"nonpositional 119 0.000000 0", "volume 119 1.000000 0", "start 119 0.000000 0"}},
      {"fade out over 1 s",
       [](L::CutSoundListener& l, CutSoundHandle& h) {
         EXPECT_TRUE(l.FadeOutSound(nullptr, nullptr, nullptr, &h, nullptr, 300000, false));
       },
       {"stop 119 0.000000 1000"}},
      {"volume over a tenth of a second",
       [](L::CutSoundListener& l, CutSoundHandle& h) {
         l.SetSoundVolume(nullptr, nullptr, nullptr, &h, 0.25f, 30000);
       },
       {"volume 119 0.250000 100"}},
      {"second parameter",
       [](L::CutSoundListener& l, CutSoundHandle& h) {
         l.SetSoundParameter(nullptr, nullptr, nullptr, &h, 2.0f, 3000);
       },
       {"parameter 119 2.000000 10"}},
      {"position",
       [](L::CutSoundListener& l, CutSoundHandle& h) {
         l.SetSoundPosition(nullptr, nullptr, nullptr, &h, Math::Vector{4.0f, 5.0f, 6.0f, 1.0f});
       },
       {"position 119 4.000000 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSound sound;
    L::CutSoundListener listener(&sound);
    CutSoundHandle handle{0x77, 3};
    c.call(listener, handle);
    EXPECT_EQ(sound.calls, c.expected);
  }
}

TEST(CutSoundListener, PlayingAsksTheNodesBankAndPlaysTheNumberWithFlagOne) {
  RecordingSound sound;
  sound.bankNode = FakeNode(0);
  L::CutSoundListener listener(&sound);
  CutSoundHandle handle{99, 9};
  EXPECT_EQ(listener.PlayCutSound(&handle, nullptr, nullptr, nullptr, nullptr, FakeNode(0), 12), &handle);
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"bank", "play 20480 12 1"}));
  EXPECT_TRUE(handle.IsValid());
  EXPECT_EQ(handle.sound, 0x77u);

  // A node without a bank plays nothing and leaves an invalid handle.
  sound.calls.clear();
  listener.PlayCutSound(&handle, nullptr, nullptr, nullptr, nullptr, FakeNode(1), 12);
  EXPECT_EQ(sound.calls, std::vector<std::string>{"bank"});
  EXPECT_FALSE(handle.IsValid());

  // An invalid handle is never handed to the facade; without a facade nothing happens.
  sound.calls.clear();
  CutSoundHandle none;
  listener.SetSoundVolume(nullptr, nullptr, nullptr, &none, 1.0f, 0);
  EXPECT_FALSE(listener.FadeOutSound(nullptr, nullptr, nullptr, &none, nullptr, 10, false));
  EXPECT_TRUE(sound.calls.empty());
  L::CutSoundListener silent;
  EXPECT_FALSE(silent.PlayCutSound(&handle, nullptr, nullptr, nullptr, nullptr, FakeNode(0), 1)->IsValid());
  EXPECT_TRUE(silent.CanPlayWhileSkipping(nullptr, nullptr, nullptr, nullptr));
}

// Background ---------------------------------------------------------------------

class RecordingLayout : public L::IBGLayoutServices {
 public:
  Cut::Plugins::BGObjectHandle* FindBGAction(const char* block, std::uint32_t id) override {
    calls.push_back(std::string("find ") + block + " " + std::to_string(id));
    return id == 4 ? &object : nullptr;
  }
  void PlayBGAction(Cut::Plugins::BGObjectHandle*, std::int32_t position, std::int32_t loops) override {
    calls.push_back("play " + std::to_string(position) + " " + std::to_string(loops));
  }
  void StopBGAction(Cut::Plugins::BGObjectHandle*) override { calls.push_back("stop"); }
  bool GetObjectTransform(const char* block, std::size_t size, const char* name, Math::Vector& t,
                          Math::Vector& r, Math::Vector& s) override {
    if (std::strncmp(block, "town", size) != 0 || std::strcmp(name, "gate") != 0) return false;
    t = {1.0f, 2.0f, 3.0f, 9.0f};
    r = {0.5f, 0.25f, 0.125f, 9.0f};
    s = {2.0f, 2.0f, 2.0f, 9.0f};
    return true;
  }
  int object = 0;
  std::vector<std::string> calls;
};

TEST(CutBGListener, ObjectsComeFromTheLayoutAndPlayFromTheStartForEver) {
  RecordingLayout layout;
  L::CutBGListener listener(&layout);
  void* object = listener.GetBGObject(nullptr, nullptr, "town", 4);
  EXPECT_EQ(object, &layout.object);
  EXPECT_EQ(listener.GetBGObject(nullptr, nullptr, "town", 5), nullptr);
  listener.PlayBGAction(nullptr, nullptr, object);
  listener.StopBGAction(nullptr, nullptr, object);
  listener.PlayBGAction(nullptr, nullptr, nullptr);
  listener.StopBGAction(nullptr, nullptr, nullptr);
  EXPECT_EQ(layout.calls, (std::vector<std::string>{"find town 4", "find town 5", "play 0 -1", "stop"}));
  EXPECT_FALSE(listener.QueryBGAction(nullptr, 1));
}

TEST(CutBGListener, TransformsCarryWOneAndAreNeutralWhenNothingIsFound) {
  struct Case {
    const char* block;
    const char* object;
    bool found;
  };
  RecordingLayout layout;
  L::CutBGListener listener(&layout);
  L::CutBGListener bare;
  for (const Case& c : {Case{"town", "gate", true}, Case{"town", "well", false}, Case{"farm", "gate", false},
                        Case{"town", nullptr, false}}) {
    SCOPED_TRACE(c.object != nullptr ? c.object : "null");
    for (L::CutBGListener* l : {&listener, &bare}) {
      Math::Vector t{7, 7, 7, 7}, r{7, 7, 7, 7}, s{7, 7, 7, 7};
      l->GetBGTransform(nullptr, nullptr, c.block, c.object, t, r, s);
      const bool found = c.found && l == &listener;
      EXPECT_EQ(t.x, found ? 1.0f : 0.0f);
      EXPECT_EQ(r.y, found ? 0.25f : 0.0f);
      EXPECT_EQ(s.z, found ? 2.0f : 1.0f);
      EXPECT_EQ(t.w, 1.0f);
      EXPECT_EQ(r.w, 1.0f);
      EXPECT_EQ(s.w, 1.0f);
    }
  }
}

// Effects ------------------------------------------------------------------------

class RecordingEffect : public CorvaneTestDoubles::NeutralEffect {
 public:
  void Play() override { calls.push_back("start"); }
  void SetMatrixA(const Math::Matrix& m) override { calls.push_back("matrix " + std::to_string(m.m[3][0])); }
  void AddListener(Cut::Plugins::IEffectListener* l) override {
    calls.push_back("add listener");
    CorvaneTestDoubles::NeutralEffect::AddListener(l);
  }
  void RemoveListener(Cut::Plugins::IEffectListener* l) override {
    calls.push_back("remove listener");
    CorvaneTestDoubles::NeutralEffect::RemoveListener(l);
  }
  std::vector<std::string> calls;
};

class RecordingEffects : public L::IEffectServices {
 public:
  void StopEmission(Cut::Plugins::IEffect*) override { calls.push_back("stop"); }
  void Release(Cut::Plugins::IEffect*) override { calls.push_back("release"); }
  void Kill(Cut::Plugins::IEffect*) override { calls.push_back("kill"); }
  std::vector<std::string> calls;
};

TEST(CutEffectListener, EffectsJoinAndLeaveTheActorsEffectContainer) {
  Fw::SceneObject::Actor object("hero", 1, nullptr);
  object.CreateComponents();
  Fw::SceneObject::IVfxContainer* container = object.GetVfxContainer();
  ASSERT_NE(container, nullptr);
  VirtualActor actor(&object);
  RecordingEffect effect;
  RecordingEffects services;
  L::CutEffectListener listener(&services);

  listener.AttachEffect(nullptr, &actor, &effect);
  ASSERT_EQ(container->GetEffectCount(), 1);
  EXPECT_EQ(container->GetEffect(0), &effect);

  // Keep flag 1: attached and alive.
  listener.DetachEffect(nullptr, &actor, &effect, 1);
  EXPECT_EQ(container->GetEffectCount(), 1);
  EXPECT_TRUE(services.calls.empty());
  listener.DetachEffect(nullptr, &actor, &effect, 0);
  EXPECT_EQ(container->GetEffectCount(), 0);
  EXPECT_EQ(services.calls, std::vector<std::string>{"release"});

  // An actor without a scene object has no container; the effect is still released.
  VirtualActor unbound;
  listener.AttachEffect(nullptr, &unbound, &effect);
  listener.DetachEffect(nullptr, &unbound, &effect, 0);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"release", "release"}));
}

TEST(CutEffectListener, EffectOperationsGoToTheEffectOrTheEffectsEngine) {
  RecordingEffect effect;
  RecordingEffects services;
  L::CutEffectListener listener(&services);
  Math::Matrix m{};
  m.m[3][0] = 5.0f;
  EXPECT_TRUE(listener.StartEffect(nullptr, nullptr, &effect));
  EXPECT_TRUE(listener.SetEffectMatrix(nullptr, nullptr, &effect, m));
  EXPECT_TRUE(
      listener.AddEffectListener(nullptr, nullptr, &effect, reinterpret_cast<L::IEffectListener*>(&m)));
  EXPECT_TRUE(
      listener.RemoveEffectListener(nullptr, nullptr, &effect, reinterpret_cast<L::IEffectListener*>(&m)));
  EXPECT_TRUE(listener.StopEffect(nullptr, nullptr, &effect));
  listener.KillEffect(nullptr, nullptr, &effect);
  listener.KillEffect(nullptr, nullptr, nullptr);
  EXPECT_EQ(effect.calls,
            (std::vector<std::string>{"start", "matrix 5.000000", "add listener", "remove listener"}));
  EXPECT_EQ(services.calls, (std::vector<std::string>{"stop", "kill"}));
  EXPECT_FALSE(listener.StartEffect(nullptr, nullptr, nullptr));
  EXPECT_EQ(listener.CreateEffect(nullptr, nullptr, nullptr, 3), nullptr);
}

TEST(CutEffectListener, TheOwnerIdIsTheSceneObjectsIdOrZero) {
  Fw::SceneObject::Actor object("hero", 1, nullptr);
  object.SetId(41);
  VirtualActor bound(&object);
  VirtualActor unbound;
  L::CutEffectListener listener;
  EXPECT_EQ(listener.GetEffectOwnerId(nullptr, &bound, 0), 41u);
  EXPECT_EQ(listener.GetEffectOwnerId(nullptr, &unbound, 0), 0u);
  EXPECT_EQ(listener.GetEffectOwnerId(nullptr, nullptr, 0), 0u);
}

TEST(CutEffectListener, TheEffectTransformIsTheCharacterListenersComposition) {
  const Math::Vector baseRotation{0.1f, -0.4f, 0.3f, 1.0f};
  const Math::Vector basePosition{3.0f, 1.0f, -2.0f, 1.0f};
  const Math::Vector scale{1.0f, 2.0f, 1.5f, 1.0f};
  Math::Vector r1{0.2f, 0.7f, -0.1f, 1.0f}, t1{1.0f, 0.5f, 4.0f, 1.0f};
  Math::Vector r2 = r1, t2 = t1;
  L::CutEffectListener effects;
  L::CutCharacterListener characters;
  effects.ComposeEffectTransform(nullptr, nullptr, baseRotation, basePosition, scale, r1, t1);
  characters.ComposeTransform(nullptr, nullptr, baseRotation, basePosition, scale, r2, t2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ((&r1.x)[i], (&r2.x)[i]) << i;
    EXPECT_FLOAT_EQ((&t1.x)[i], (&t2.x)[i]) << i;
  }
}

// Schedule -----------------------------------------------------------------------

// A schedule-object listener of the actor's schedule controller.
class ObjectLog : public ISO::IScheduleListener {
 public:
  void OnStart(ISO::IScheduleObject* o) override { Log("start", o, 0); }
  void OnEnd(ISO::IScheduleObject* o, std::int32_t v) override { Log("end", o, v); }
  void OnClipsRunning(ISO::IScheduleObject* o) override { Log("running", o, 0); }
  void OnClipsStopped(ISO::IScheduleObject* o) override { Log("stopped", o, 0); }
  void OnEvent(ISO::IScheduleObject* o, std::int32_t v) override { Log("event", o, v); }
  void Log(const char* what, ISO::IScheduleObject* o, std::int32_t v) {
    calls.push_back(std::string(what) + (o == expected ? " object " : " other ") + std::to_string(v));
  }
  ISO::IScheduleObject* expected = nullptr;
  std::vector<std::string> calls;
};

// A schedule object that answers its kind and nothing else.
class StubObject : public ISO::IScheduleObject {
 public:
  std::int32_t GetKind() const override { return kAction; }
  void SetTime(FrameTicks) override {}
  FrameTicks GetTime() const override { return {}; }
  FrameTicks GetLength() const override { return {}; }
  void SetRangeEnd(FrameTicks) override {}
  FrameTicks GetRangeEnd() const override { return {}; }
  FrameTicks GetPlayEnd() const override { return {}; }
  void SetLoopStart(FrameTicks) override {}
  FrameTicks GetLoopStart() const override { return {}; }
  std::uint32_t GetLoopCount() const override { return 0; }
  void SetState(std::uint32_t) override {}
  std::uint32_t GetState() const override { return 0; }
  void SetLoop(bool) override {}
  bool IsLoop() const override { return false; }
  void SetSpeed(float) override {}
  float GetSpeed() const override { return 1.0f; }
  std::uint8_t GetPriority() const override { return 0; }
  void SetPriority(std::uint8_t) override {}
  void Advance(float) override {}
  FrameTicks CheckEnd(float) override { return {}; }
  void* GetRegister() override { return nullptr; }
  std::uint32_t GetUserWord() const override { return 0; }
  void SetUserWord(std::uint32_t) override {}
  std::int32_t SelectBlockByName(std::int32_t*, const char*) override { return -1; }
  char* GetResourceName(char (&out)[kResourceNameSize], std::int32_t) const override { return out; }
  std::uint32_t* GetResourceId(std::uint32_t* out, std::int32_t) const override { return out; }
  std::uint8_t* GetResourceIdentity(std::uint8_t (&out)[16]) const override { return out; }
  void SetActive(bool) override {}
};

TEST(CutScheduleListener, TheEndedFormsReachTheSceneObjectsScheduleController) {
  struct Case {
    const char* name;
    void* (*call)(L::CutScheduleListener&, Fw::SceneObject::Actor*, void*);
    const char* heard;
  };
  const Case cases[] = {
      {"started",
       [](L::CutScheduleListener& l, Fw::SceneObject::Actor* o, void* a) {
         return l.OnActionStarted(nullptr, o, a);
       },
       "start object 0"},
      {"ended",
       [](L::CutScheduleListener& l, Fw::SceneObject::Actor* o, void* a) {
         return l.OnActionEnded(nullptr, o, a);
       },
       "end object 0"},
      {"hold began",
       [](L::CutScheduleListener& l, Fw::SceneObject::Actor* o, void* a) {
         return l.OnActionHoldBegan(nullptr, o, a);
       },
       "stopped object 0"},
      {"hold ended",
       [](L::CutScheduleListener& l, Fw::SceneObject::Actor* o, void* a) {
         return l.OnActionHoldEnded(nullptr, o, a);
       },
       "running object 0"},
      {"data transferred",
       [](L::CutScheduleListener& l, Fw::SceneObject::Actor* o, void* a) {
         return l.OnActionDataTransferred(nullptr, o, a, nullptr);
       },
       "event object 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fw::SceneObject::Actor object("hero", 1, nullptr);
    Fw::SceneObject::Controllers::ScheduleController* controller = object.CreateScheduleController();
    ASSERT_NE(controller, nullptr);
    ObjectLog log;
    ASSERT_TRUE(controller->AddObjectListener(&log));
    StubObject action;  // stands for the clip's schedule-object view
    ISO::IScheduleObject* view = &action;
    log.expected = view;
    L::CutScheduleListener listener;
    EXPECT_EQ(c.call(listener, &object, view), controller);
    EXPECT_EQ(log.calls, std::vector<std::string>{c.heard});
    // Without a schedule controller (or object) nothing is heard and null comes back.
    Fw::SceneObject::Actor plain("plain", 1, nullptr);
    EXPECT_EQ(c.call(listener, &plain, view), nullptr);
    EXPECT_EQ(c.call(listener, nullptr, view), nullptr);
  }
}

// The schedule objects' side of the "about to" events.
class RecordingEvents : public L::IScheduleObjectEvents {
 public:
  bool Notify(void* object, Event event, void* action, void* transfer) override {
    calls.push_back({object, static_cast<int>(event), action, transfer});
    return true;
  }
  struct Call {
    void* object;
    int event;
    void* action;
    void* transfer;
  };
  std::vector<Call> calls;
};

TEST(CutScheduleListener, TheAboutToFormsGoToTheSubSchedulersOwnerObject) {
  using Event = L::IScheduleObjectEvents::Event;
  Cut::Scheduler::Scheduler sub(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false);
  int owner = 0, action = 0, transfer = 0;
  sub.SetOwnerObject(&owner);
  RecordingEvents events;
  L::CutScheduleListener listener(&events);
  listener.OnActionStarting(nullptr, nullptr, &sub, &action);
  listener.OnActionEnding(nullptr, nullptr, &sub, &action);
  listener.OnActionHoldBeginning(nullptr, nullptr, &sub, &action);
  listener.OnActionHoldEnding(nullptr, nullptr, &sub, &action);
  listener.OnActionDataTransferring(nullptr, nullptr, &sub, &action, &transfer);
  const Event order[] = {Event::kStarting, Event::kEnding, Event::kHoldBeginning, Event::kHoldEnding,
                         Event::kDataTransferring};
  ASSERT_EQ(events.calls.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(events.calls[i].object, &owner) << i;
    EXPECT_EQ(events.calls[i].event, static_cast<int>(order[i])) << i;
    EXPECT_EQ(events.calls[i].action, &action) << i;
    EXPECT_EQ(events.calls[i].transfer, i == 4 ? static_cast<void*>(&transfer) : nullptr) << i;
  }
  // A sub-scheduler without an owner object, or no sub-scheduler, tells nobody.
  sub.SetOwnerObject(nullptr);
  listener.OnActionStarting(nullptr, nullptr, &sub, &action);
  listener.OnActionEnding(nullptr, nullptr, nullptr, &action);
  EXPECT_EQ(events.calls.size(), 5u);
}

TEST(CutScheduleListener, TheScheduleBaseIsTheMatricesTranslationAndEulerAngles) {
  Cut::Scheduler::Scheduler sub(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false);
  const Math::Vector angles{0.3f, -0.6f, 0.2f, 0.0f};
  Math::Matrix matrix;
  matrix.SetRotation(angles);
  matrix.m[3][0] = 4.0f;
  matrix.m[3][1] = -1.0f;
  matrix.m[3][2] = 2.5f;
  L::CutScheduleListener listener;
  listener.SetScheduleBase(nullptr, nullptr, &sub, matrix);
  const Math::Vector& position = sub.GetRootPosition();
  EXPECT_EQ(position.x, 4.0f);
  EXPECT_EQ(position.y, -1.0f);
  EXPECT_EQ(position.z, 2.5f);
  EXPECT_EQ(position.w, 1.0f);
  const Math::Vector& rotation = sub.GetRootRotation();
  EXPECT_NEAR(rotation.x, angles.x, 1e-5);
  EXPECT_NEAR(rotation.y, angles.y, 1e-5);
  EXPECT_NEAR(rotation.z, angles.z, 1e-5);
  listener.SetScheduleBase(nullptr, nullptr, nullptr, matrix);  // nothing to set
}

// Light --------------------------------------------------------------------------

class RecordingLights : public L::ILightServices {
 public:
  Cut::Plugins::ResourceNode* CreateLightResource(
      const YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid& id, const char* name,
      YORB::Ulka::Engine::Memory::Alternative::IHandle* model, std::int32_t value,
      Cut::Plugins::ResourceNode* cutNode) override {
    ids.push_back(std::string(reinterpret_cast<const char*>(id.bytes), 16));
    calls.push_back(std::string("resource ") + name + " " + std::to_string(value) +
                    (model == nullptr ? " -" : " m") + (cutNode == FakeNode(1) ? " cut" : " -"));
    return FakeNode(0);
  }
  Cut::Plugins::LightSet* GetRenderLight(Cut::Plugins::SceneObject*) override { return &set; }
  bool EnableLight(Cut::Plugins::SceneObject* light, bool on) override {
    calls.push_back(std::string("enable ") + light->GetName() + (on ? " on" : " off"));
    return true;
  }
  Renderer::LightSet set;
  std::vector<std::string> ids, calls;
};

TEST(CutLightListener, ResourcesAreMadeFromTheLastFifteenCharactersOfTheName) {
  struct Case {
    const char* name;
    std::string id;
  };
  const Case cases[] = {{"sun", std::string("sun") + std::string(13, '\0')},
                        {"a_very_long_light_name", std::string("long_light_name") + std::string(1, '\0')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLights services;
    L::CutLightListener listener(&services);
    Cut::Scheduler::ResourceReference reference(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(listener.CreateLightResource(nullptr, nullptr, &reference, c.name, nullptr, 48, FakeNode(1)),
              FakeNode(0));
    ASSERT_EQ(services.ids.size(), 1u);
    EXPECT_EQ(services.ids[0], c.id);
    EXPECT_EQ(services.calls, std::vector<std::string>{std::string("resource ") + c.name + " 48 - cut"});
    // No resource reference: nothing is made.
    EXPECT_EQ(listener.CreateLightResource(nullptr, nullptr, nullptr, c.name, nullptr, 48, nullptr), nullptr);
    EXPECT_EQ(services.ids.size(), 1u);
  }
}

TEST(CutLightListener, LightObjectsTakeTheirTransformAndAnswerTheirRendererLight) {
  RecordingLights services;
  L::CutLightListener listener(&services);
  Fw::SceneObject::Actor light("lamp", L::CutLightListener::kLightKind, nullptr);
  listener.SetLightTransform(nullptr, &light, {1.0f, 2.0f, 3.0f, 1.0f}, {0.0f, 0.5f, 0.0f, 1.0f},
                             {2.0f, 2.0f, 2.0f, 1.0f});
  Fw::SceneObject::ModelObject* model = light.GetModelObject();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetPosition().y, 2.0f);
  EXPECT_EQ(model->GetRotation().y, 0.5f);
  EXPECT_EQ(model->GetScale().z, 2.0f);
  EXPECT_EQ(listener.GetRenderLight(nullptr, nullptr, &light), &services.set);
  EXPECT_TRUE(listener.EnableLight(nullptr, nullptr, &light, false));
  EXPECT_EQ(services.calls, std::vector<std::string>{"enable lamp off"});

  // Without a light object: motion index 0, no renderer light, no enable.
  EXPECT_EQ(listener.AddLightMotion(nullptr, nullptr, nullptr, FakeNode(0), 1), 0);
  EXPECT_EQ(listener.GetRenderLight(nullptr, nullptr, nullptr), nullptr);
  EXPECT_FALSE(listener.EnableLight(nullptr, nullptr, nullptr, true));
  // A light object without a motion controller takes no motion.
  EXPECT_EQ(listener.AddLightMotion(nullptr, nullptr, &light, FakeNode(0), 1),
            L::CutLightListener::kNoMotion);
  EXPECT_EQ(listener.GetLightAnimation(nullptr, nullptr, &light), nullptr);
  EXPECT_EQ(listener.GetLightMotion(nullptr, nullptr, &light, 0), nullptr);
}

// The set ------------------------------------------------------------------------

class CountedBG : public L::CutBGListener {
 public:
  explicit CountedBG(int* deleted) : deleted_(deleted) {}
  ~CountedBG() override { ++*deleted_; }

 private:
  int* deleted_;
};

TEST(ListenerInstances, CreateMakesThirteenListenersAndTheHolderGetsThemInItsOwnFieldOrder) {
  L::ListenerInstances set;
  set.Create();
  Cut::Plugins::ClipListenerHolder holder;
  set.FillHolder(holder);
  EXPECT_EQ(holder.GetBGListener(), set.GetBGListener());
  EXPECT_EQ(holder.GetCameraListener(), set.GetCameraListener());
  EXPECT_EQ(holder.GetDrawEnvListener(), set.GetDrawEnvListener());
  EXPECT_EQ(holder.GetEffectListener(), set.GetEffectListener());
  EXPECT_EQ(holder.GetLightEnvListener(), set.GetLightEnvListener());
  EXPECT_EQ(holder.GetLightListener(), set.GetLightListener());
  EXPECT_EQ(holder.GetPostEffectListener(), set.GetPostEffectListener());
  EXPECT_EQ(holder.GetScheduleListener(), set.GetScheduleListener());
  EXPECT_EQ(holder.GetSoundListener(), set.GetSoundListener());
  EXPECT_EQ(holder.GetCharacterListener(), set.GetCharacterListener());
  // Getter order and field order differ here: each getter answers its own listener.
  EXPECT_EQ(holder.GetPackListener(), set.GetPackListener());
  EXPECT_EQ(holder.GetMotionListener(), set.GetMotionListener());
  EXPECT_EQ(holder.GetResourceListener(), set.GetResourceListener());
  const void* all[] = {set.GetBGListener(),         set.GetCameraListener(),    set.GetDrawEnvListener(),
                       set.GetEffectListener(),     set.GetLightEnvListener(),  set.GetLightListener(),
                       set.GetPostEffectListener(), set.GetScheduleListener(),  set.GetSoundListener(),
                       set.GetMotionListener(),     set.GetCharacterListener(), set.GetPackListener(),
                       set.GetResourceListener()};
  for (const void* listener : all) EXPECT_NE(listener, nullptr);
  // The two listeners that own blocks have them.
  EXPECT_NE(set.GetPostEffectListener()->GetParameterBlock(), nullptr);
  EXPECT_NE(set.GetCharacterListener()->GetMccListener(), nullptr);
}

TEST(ListenerInstances, CreatingAgainReplacesEveryListener) {
  L::ListenerInstances set;
  set.Create();
  const void* before[] = {set.GetBGListener(), set.GetMotionListener(), set.GetSoundListener(),
                          set.GetResourceListener()};
  set.Create();
  const void* after[] = {set.GetBGListener(), set.GetMotionListener(), set.GetSoundListener(),
                         set.GetResourceListener()};
  for (int i = 0; i < 4; ++i) EXPECT_NE(before[i], after[i]) << i;
}

TEST(ListenerInstances, StoringDeletesTheHeldListenerOnlyWhenItDiffers) {
  int deleted = 0;
  {
    L::ListenerInstances set;
    auto* first = new CountedBG(&deleted);
    set.SetBGListener(first);
    set.SetBGListener(first);
    EXPECT_EQ(deleted, 0);
    set.SetBGListener(new CountedBG(&deleted));
    EXPECT_EQ(deleted, 1);
    set.Create();  // the default replaces it
    EXPECT_EQ(deleted, 2);
    set.SetBGListener(new CountedBG(&deleted));
    // A set with empty places (as after a failed allocation) deletes only what it has.
    set.SetCameraListener(nullptr);
    set.SetSoundListener(nullptr);
  }
  EXPECT_EQ(deleted, 3);
}

}  // namespace
