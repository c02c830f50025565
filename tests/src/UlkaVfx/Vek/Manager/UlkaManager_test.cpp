#include "src/UlkaVfx/Vek/Manager/UlkaManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Cut/Listeners/CutEffectListener.h"
#include "src/Cut/Seams/EffectServices.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Frame/ApplicationConfiguration.h"
#include "src/Fw/SceneObject/VfxContainer.h"
#include "src/Fw/Services/VekManager.h"
#include "src/UlkaVfx/Vek/DebugAdapters/EffectsDebugAids.h"
#include "src/UlkaVfx/Vek/Effect/EffectDrawSettings.h"
#include "src/UlkaVfx/Vek/Effect/UlkaEffect.h"
#include "src/UlkaVfx/Vek/Manager/EffectsDrawSide.h"
#include "src/UlkaVfx/Vek/Manager/EffectsWorld.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceManager.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Vfx/IVfxObject/IHandleAdapter.h"
#include "src/Vfx/Vek/BaseActor.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/DataLeaf.h"
#include "src/Vfx/Vek/Core/DebugHooks.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/GroupEffect.h"
#include "src/Vfx/Vek/ExResource/ExModelResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"
#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectData/EffectRecordWriter.h"

namespace {

namespace Engine = YORB::Ulka::Engine;
namespace UV = Engine::UlkaVfx::Vek;
namespace VV = Engine::Vfx::Vek;
namespace VC = Engine::Vfx::VekControl;
namespace ISO = Engine::Common::ISceneObject;
namespace FwVek = Engine::Fw::Framework::Vek;
namespace Tool = Corvane::Tools::EffectData;
using Engine::Common::FrameTicks;
using Engine::Common::TaskManager;

constexpr std::int64_t kFrame = 5000;

// A control whose countdown of frames is the effect's life: it answers
// "alive" while frames are left.
struct LifeData {
  std::int32_t framesLeft = 0;
};
const LifeData kLifeDefault{};

VC::ControlModuleDescriptor LifeModule(const char* path, std::int32_t frames) {
  VC::ControlModuleDescriptor d;
  d.classPath = path;
  d.dataSize = sizeof(LifeData);
  d.dataAlignment = alignof(LifeData);
  d.instanceSize = sizeof(LifeData);
  d.defaultOutput = &kLifeDefault;
  d.functions.initialize =
      frames > 0 ? +[](void* data, void*) { static_cast<LifeData*>(data)->framesLeft = 4; }
                 : +[](void* data, void*) { static_cast<LifeData*>(data)->framesLeft = 1 << 30; };
  d.functions.update = [](void* data, void*, float frames) {
    if (frames > 0.0f) --static_cast<LifeData*>(data)->framesLeft;
  };
  d.functions.command = [](void* data, VC::ControlCommand& c) -> std::intptr_t {
    if (data != nullptr && c.code == 0)
      c.words[0].SetByte(static_cast<LifeData*>(data)->framesLeft > 0 ? 1 : 0);
    return 0;
  };
  return d;
}

const VC::ControlModuleDescriptor kModules[] = {LifeModule("Test/Life", 4), LifeModule("Test/Probe", 0)};
const VC::ControlModuleTable kTable{kModules, 2, nullptr, 0};

Tool::ControlDescription Control(const char* path, std::int16_t id = 0) {
  Tool::ControlDescription c;
  c.classPath = path;
  c.id = id;
  return c;
}

// Root with a life of four frames and a child that loops twice over one
// frame and reports the end of its loop.
Tool::EffectDescription LoopingEffect() {
  Tool::EffectDescription d;
  d.controls = {Control("Test/Life", -3), Control("Test/Probe")};
  Tool::UnitDescription root;
  root.controls = {0};
  root.length = 1000000;
  root.children = {{0, 1}};
  Tool::UnitDescription looping;
  looping.controls = {1};
  looping.length = 100000;
  looping.loopCount = 2;  // its loop ends (and is reported) before the effect's life
  looping.loopLength = kFrame;
  d.units = {root, looping};
  for (std::uint16_t i = 0; i < d.units.size(); ++i) d.attributes.push_back(Tool::AttributeFor(i));
  d.attributes[1].flags = 0x2;
  d.attributes[1].loopEndReport = 1;
  return d;
}

// Both kinds of listener write into one log, so their order shows.
struct Log {
  std::vector<std::string> events;
  void Add(const std::string& e) { events.push_back(e); }
  // The events without loop ends.
  std::vector<std::string> Main() const {
    std::vector<std::string> out;
    std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                 [](const std::string& s) { return s.find("loop end") == std::string::npos; });
    return out;
  }
};

struct EngineRecorder : ISO::IEffectListener {
  EngineRecorder(Log& log, std::string name) : log(log), name(std::move(name)) {}
  void OnEffectStarted(ISO::IEffect*) override { log.Add(name + " started"); }
  void OnEffectLoopEnd(ISO::IEffect*) override { log.Add(name + " loop end"); }
  void OnEffectEnded(ISO::IEffect* e) override {
    log.Add(name + " ended");
    if (onEnded) onEnded(e);
  }
  void OnEffectReleased(ISO::IEffect*) override { log.Add(name + " released"); }
  Log& log;
  std::string name;
  std::function<void(ISO::IEffect*)> onEnded;
};

struct VekRecorder : VV::IEffectListener {
  explicit VekRecorder(Log& log) : log(log) {}
  void OnEffectReleased(VV::BaseUpdatableEffect*) override { log.Add("vek released"); }
  void OnEffectStarted(VV::BaseUpdatableEffect*) override { log.Add("vek started"); }
  void OnEffectLoopEnd(VV::BaseUpdatableEffect*) override { log.Add("vek loop end"); }
  void OnEffectEnded(VV::BaseUpdatableEffect*) override { log.Add("vek ended"); }
  Log& log;
};

// The manager with each phase logged: whether it found the effects manager
// idle and the phase number it left.
class LoggedManager : public UV::UlkaManager {
 public:
  using UlkaManager::UlkaManager;
  struct Step {
    std::string phase;
    bool idleBefore;
    std::int32_t phaseAfter;
  };
  std::vector<Step> steps;

  void BeginUpdate() override {
    Run("begin", [this] { UlkaManager::BeginUpdate(); });
  }
  void UpdateRoot(FrameTicks t) override {
    Run("root", [this, t] { UlkaManager::UpdateRoot(t); });
  }
  void UpdateGraphHigh() override {
    Run("graph high", [this] { UlkaManager::UpdateGraphHigh(); });
  }
  void UpdateVekHigh() override {
    Run("vek high", [this] { UlkaManager::UpdateVekHigh(); });
  }
  void UpdateGraphLow() override {
    Run("graph low", [this] { UlkaManager::UpdateGraphLow(); });
  }
  void UpdateVekLow() override {
    Run("vek low", [this] { UlkaManager::UpdateVekLow(); });
  }
  void ConstructDrawData() override {
    Run("draw data", [this] { UlkaManager::ConstructDrawData(); });
  }
  void Settle() override {
    Run("settle", [this] { UlkaManager::Settle(); });
  }

 private:
  template <class Body>
  void Run(const char* name, Body body) {
    const bool idle = GetVekManager().IsIdle();
    body();
    steps.push_back({name, idle, GetVekManager().GetPhase()});
  }
};

// The framework's effect manager running the adapter's manager on a task
// manager of its own, after-world set-up done, the test's modules added.
struct Running : ::testing::Test {
  explicit Running(bool threads = false) {
    VV::ManagerStartOptions options = UV::UlkaManager::OptionsFrom(FwVek::CreationRecord{});
    options.effectThreads = threads;
    options.processorMask = 0xF;
    engine = new LoggedManager(&options);
    framework = std::make_unique<FwVek::VekManager>(engine);
    engine->InitializeAfterWorld(nullptr);
    context = engine->GetContext();
    EXPECT_TRUE(context->AddApplicationControlModules(kTable));
    const std::vector<std::uint8_t> image = Tool::WriteInstanceRecord(LoopingEffect());
    std::string error;
    data = context->CreateEffectData(image.data(), image.size(), &error);
    EXPECT_NE(data, nullptr) << error;
    // The leaf's root carries the life control.
    VV::Data::LeafDescription description;
    description.controls.push_back({"Test/Life", -3, 0});
    leaf = VV::Data::Leaf::Create(*context, *data, &description, &error);
    EXPECT_NE(leaf, nullptr) << error;
  }
  ~Running() override {
    framework.reset();  // deletes the engine and its effects before the leaf and data
  }
  void Frame() {
    FrameTicks elapsed(kFrame);
    tasks.RunRange(0, 549, elapsed);
  }
  // The effects the context holds below its root.
  std::uint32_t EffectCount() const {
    VV::BaseUpdatableEffect* all[16];
    return context->GetEffects(all, 16, 0);
  }
  ISO::IEffect* Make(std::int32_t type = ISO::kSingleEffect) {
    return engine->GetEffectFactory()->Create(type, leaf.get(), nullptr);
  }

  TaskManager tasks{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  LoggedManager* engine = nullptr;
  std::unique_ptr<FwVek::VekManager> framework;
  VV::Context* context = nullptr;
  std::unique_ptr<VV::Data::Effect> data;
  std::unique_ptr<VV::Data::Leaf> leaf;
};

TEST_F(Running, TheFrameworkRunsThePhasesInOrderAndIdleBetween) {
  for (int i = 0; i < FwVek::VekManager::kTaskCount; ++i) EXPECT_TRUE(framework->Task(i).IsLinked()) << i;
  engine->steps.clear();
  Frame();
  const std::vector<std::string> order = {"begin",     "root",    "graph high", "vek high",
                                          "graph low", "vek low", "draw data",  "settle"};
  ASSERT_EQ(engine->steps.size(), order.size());
  // The phase numbers the effects manager leaves (even: idle).
  const std::int32_t after[] = {0, 4, 4, 4, 8, 12, 14, 16};
  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_EQ(engine->steps[i].phase, order[i]);
    EXPECT_TRUE(engine->steps[i].idleBefore);
    EXPECT_EQ(engine->steps[i].phaseAfter, after[i]);
  }
}

// Debug hooks that record what the debug phases asked of them.
struct RecordingHooks final : VV::IDebugHooks, VV::IBoundsDrawer {
  void Update(std::int64_t) override { calls.push_back("update"); }
  void EndOfFrame() override { calls.push_back("end of frame"); }
  bool Wants3D() const override { return wants3D; }
  void Draw3D() override { calls.push_back("3D"); }
  VV::IBoundsDrawer* GetBoundsDrawer() override { return this; }
  bool ForcesBounds() const override { return true; }
  void Draw2D() override { calls.push_back("2D"); }
  void DrawBox(const Engine::Math::Vector&, const Engine::Math::Vector&, const Engine::Math::Matrix&,
               const Engine::Math::Vector&) override {
    ++boxes;
  }
  bool wants3D = false;
  int boxes = 0;
  std::vector<std::string> calls;
};

// The framework's debug tasks run the effects manager's debug phases: the
// 3D one only while the hooks want it, and then the effects box themselves
// through the hooks' drawer; the 2D one leaves the manager idle.
TEST_F(Running, TheFrameworksDebugTasksRunTheEffectsDebugPhases) {
  // The engine installs the effects debug aids with its context; they stay
  // quiet while the printer's bounds switches are off.
  VV::IDebugHooks* installed = engine->GetVekManager().GetDebugHooks();
  ASSERT_NE(installed, nullptr);
  EXPECT_FALSE(installed->Wants3D());
  EXPECT_FALSE(installed->ForcesBounds());
  RecordingHooks hooks;
  engine->GetVekManager().SetDebugHooks(&hooks);
  ISO::IEffect* effect = Make();
  ASSERT_NE(effect, nullptr);
  effect->Play();
  Frame();
  const struct {
    const char* name;
    bool wants3D;
    std::vector<std::string> calls;
    bool boxes;
  } cases[] = {
      {"BoundsOff", false, {"2D"}, false},
      {"BoundsOn", true, {"3D", "2D"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hooks.calls.clear();
    hooks.boxes = 0;
    hooks.wants3D = c.wants3D;
    FrameTicks elapsed(kFrame);
    tasks.RunRange(Engine::Fw::Framework::FrameTaskPriority::DRAW_VFX_D3_DEBUG,
                   Engine::Fw::Framework::FrameTaskPriority::DRAW_VFX_D3_DEBUG, elapsed);
    EXPECT_EQ(engine->GetVekManager().GetPhase(), VV::Phase::kDrawDebug3D + 1);
    tasks.RunRange(Engine::Fw::Framework::FrameTaskPriority::DRAW_VFX_D2_DEBUG,
                   Engine::Fw::Framework::FrameTaskPriority::DRAW_VFX_D2_DEBUG, elapsed);
    EXPECT_TRUE(engine->GetVekManager().IsIdle());
    EXPECT_EQ(hooks.calls, c.calls);
    EXPECT_EQ(hooks.boxes > 0, c.boxes);
  }
  engine->GetVekManager().SetDebugHooks(installed);
  // The aids leave with the engine's world, before the effects go.
  engine->Finalize();
  EXPECT_EQ(engine->GetVekManager().GetDebugHooks(), nullptr);
}

// The overlay reads the framework's debug pad record: L1 held while R3 is
// pressed twice within the window switches it on, and again off; the
// engine's switch is the overlay's once it exists. Its pages go to the
// renderer's debug text routine.
TEST_F(Running, TheOverlayReadsTheFrameworksDebugPadRecord) {
  UV::DebugAdapters::EffectsDebugAids* aids = engine->GetDebugAids();
  ASSERT_NE(aids, nullptr);
  ASSERT_NE(aids->GetPadInput(), nullptr);
  FwVek::PadRepeatRecord* pad = framework->GetPadRepeatRecord(FwVek::VekManager::kDebugPadRecord);
  ASSERT_NE(pad, nullptr);
  EXPECT_FALSE(engine->IsDebugStateEnabled());
  EXPECT_FALSE(aids->GetOverlay().IsEnabled());
  // The adapter reads the framework's record itself.
  pad->MarkDown(FwVek::PadRepeatRecord::kButtonL1);
  EXPECT_TRUE(aids->GetPadInput()->IsHeld(FwVek::PadRepeatRecord::kButtonL1));
  pad->EndFrame();

  // One frame of input: L1 held and R3 pressed (R3 released between).
  auto frame = [&](bool r3) {
    pad->MarkDown(FwVek::PadRepeatRecord::kButtonL1);
    if (r3) pad->MarkDown(FwVek::PadRepeatRecord::kButtonR3);
    const bool switched = framework->ToggleDebugStateByPad();
    Frame();
    pad->EndFrame();
    return switched;
  };
  const struct {
    const char* name;
    std::vector<bool> r3;  // R3 pressed in each frame
    bool switched;         // the last frame switched the overlay
    bool enabled;
  } cases[] = {
      {"one press switches nothing", {true, false}, false, false},
      {"a double press switches on", {true, false, true}, true, true},
      {"a second double press switches off", {true, false, true}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool switched = false;
    for (bool r3 : c.r3) switched = frame(r3);
    EXPECT_EQ(switched, c.switched);
    EXPECT_EQ(aids->GetOverlay().IsEnabled(), c.enabled);
    EXPECT_EQ(engine->IsDebugStateEnabled(), c.enabled);
    // Let the double-press window close before the next case.
    for (int i = 0; i < 12; ++i) frame(false);
  }
  // The switch set through the engine reaches the overlay as well.
  engine->EnableDebugState();
  EXPECT_TRUE(aids->GetOverlay().IsEnabled());
  Frame();  // the enabled overlay draws its pages through the text output
  engine->DisableDebugState();
  EXPECT_FALSE(aids->GetOverlay().IsEnabled());
}

// The overlay's figures are the running engine's: switching it on switches
// the frame statistics and the effect threads' timing on, its selection is
// the effect the statistics watch (and stays so as effects go), and each
// frame's 2D step samples the pass times the statistics measured for the
// frame before (the 2D step runs before the next root update clears them).
TEST_F(Running, TheOverlaySamplesWhatTheRunningEffectsMeasured) {
  using VV::FrameStatistics;
  namespace Debug = Engine::Vfx::Vek::Debug;
  UV::DebugAdapters::EffectsDebugAids* aids = engine->GetDebugAids();
  ASSERT_NE(aids, nullptr);
  const Debug::StateManager& overlay = aids->GetOverlay();
  FrameStatistics& statistics = engine->GetVekManager().GetFrameStatistics();
  constexpr int kEffects = 3;
  std::vector<ISO::IEffect*> effects;
  for (int i = 0; i < kEffects; ++i) {
    effects.push_back(Make());
    ASSERT_NE(effects.back(), nullptr);
    effects.back()->Play();
  }
  Frame();
  EXPECT_FALSE(FrameStatistics::IsEnabled());
  EXPECT_FALSE(context->GetThreadManager().IsWorkTiming());
  for (int slot = 0; slot < FrameStatistics::kSlotCount; ++slot) EXPECT_EQ(statistics.GetDuration(slot), 0u);

  engine->EnableDebugState();
  EXPECT_TRUE(FrameStatistics::IsEnabled());
  EXPECT_TRUE(context->GetThreadManager().IsWorkTiming());
  const auto watchedOf = [](const Debug::IDebugEffect* face) -> const void* {
    const auto* adapter = dynamic_cast<const UV::DebugAdapters::DebugEffectAdapter*>(face);
    return adapter != nullptr ? static_cast<const VV::BaseUpdatableEffect*>(&adapter->effect()) : nullptr;
  };
  // Frames measured, then sampled by the next frame's 2D step.
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    Frame();
    ASSERT_EQ(overlay.count(Debug::StateManager::kEffect), kEffects);
    ASSERT_NE(overlay.selectedEffect(), nullptr);
    EXPECT_EQ(statistics.GetWatched(), watchedOf(overlay.selectedEffect()));
    std::array<std::uint64_t, FrameStatistics::kSlotCount> passes{};
    std::array<std::uint64_t, FrameStatistics::kSlotCount> watched{};
    for (int slot = 0; slot < FrameStatistics::kSlotCount; ++slot) {
      passes[static_cast<std::size_t>(slot)] = statistics.GetDuration(slot);
      watched[static_cast<std::size_t>(slot)] = statistics.GetWatchedTime(slot);
      // The watched effect's share lies inside the pass that handled it.
      EXPECT_LE(watched[static_cast<std::size_t>(slot)], passes[static_cast<std::size_t>(slot)]) << slot;
    }
    Frame();
    for (int slot = 0; slot < FrameStatistics::kSlotCount; ++slot) {
      EXPECT_EQ(overlay.timing(0).entries[static_cast<std::size_t>(slot)].value,
                passes[static_cast<std::size_t>(slot)])
          << slot;
      EXPECT_EQ(overlay.timing(1).entries[static_cast<std::size_t>(slot)].value,
                watched[static_cast<std::size_t>(slot)])
          << slot;
    }
  }

  // The next effect selected (R2 on the framework's debug pad record) is
  // the one watched; the selected one going hands the watch on.
  FwVek::PadRepeatRecord* pad = framework->GetPadRepeatRecord(FwVek::VekManager::kDebugPadRecord);
  ASSERT_NE(pad, nullptr);
  const void* first = statistics.GetWatched();
  pad->MarkDown(Debug::Button::kR2);
  Frame();
  pad->EndFrame();
  Frame();
  ASSERT_NE(overlay.selectedEffect(), nullptr);
  EXPECT_NE(statistics.GetWatched(), first);
  EXPECT_EQ(statistics.GetWatched(), watchedOf(overlay.selectedEffect()));
  ISO::IEffect* selected = nullptr;
  for (ISO::IEffect* e : effects)
    if (static_cast<const void*>(static_cast<VV::BaseUpdatableEffect*>(UV::FromEngineEffect(e))) ==
        statistics.GetWatched())
      selected = e;
  ASSERT_NE(selected, nullptr);
  const void* gone = statistics.GetWatched();
  selected->Kill(false);
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(overlay.count(Debug::StateManager::kEffect), kEffects - 1);
  EXPECT_NE(statistics.GetWatched(), gone);
  EXPECT_EQ(statistics.GetWatched(), watchedOf(overlay.selectedEffect()));

  engine->DisableDebugState();
  EXPECT_FALSE(FrameStatistics::IsEnabled());
  EXPECT_FALSE(context->GetThreadManager().IsWorkTiming());
}

void PlaysLoopsEndsAndIsReleased(Running& t) {
  ISO::IEffect* effect = t.Make();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetEffectType(), ISO::kSingleEffect);
  EXPECT_EQ(UV::ToEngineEffect(UV::FromEngineEffect(effect)), effect);
  Log log;
  EngineRecorder first(log, "engine 1");
  EngineRecorder second(log, "engine 2");
  VekRecorder vek(log);
  effect->AddListener(&first);
  effect->AddListener(&second);
  effect->AddListener(&first);  // once only
  UV::FromEngineEffect(effect)->AddListener(&vek);
  // The engine lets go of the effect when it has ended.
  first.onEnded = [](ISO::IEffect* e) { e->Kill(false); };
  effect->Play();
  for (int i = 0;
       i < 10 && std::find(log.events.begin(), log.events.end(), "vek released") == log.events.end(); ++i)
    t.Frame();
  const std::vector<std::string> expected = {"engine 1 started",  "engine 2 started",  "vek started",
                                             "engine 1 ended",    "engine 2 ended",    "vek ended",
                                             "engine 1 released", "engine 2 released", "vek released"};
  EXPECT_EQ(log.Main(), expected);
  // Each loop end reaches the engine listeners before the effect's own.
  const auto loop = std::find(log.events.begin(), log.events.end(), "engine 1 loop end");
  ASSERT_NE(loop, log.events.end());
  EXPECT_EQ(*(loop + 1), "engine 2 loop end");
  EXPECT_EQ(*(loop + 2), "vek loop end");
  EXPECT_EQ(t.EffectCount(), 0u);
}

TEST_F(Running, AnEffectFromTheFactoryPlaysLoopsEndsAndIsReleased) {
  PlaysLoopsEndsAndIsReleased(*this);
}

// The same with the context's passes on effect threads: the events come from
// them, in the same order.
struct ThreadedRunning : Running {
  ThreadedRunning() : Running(true) {}
};

TEST_F(ThreadedRunning, AnEffectFromTheFactoryPlaysLoopsEndsAndIsReleased) {
  PlaysLoopsEndsAndIsReleased(*this);
}

// The context's own factory is the engine's: an effect a leaf is asked for
// (as a control module asks for a child effect) has its engine face, plays
// with its listeners told, and its wrapper goes with it when the context
// destroys it (the sanitizers see no leak or stale wrapper).
TEST_F(Running, EffectsTheLeavesMakeHaveTheirEngineFace) {
  ASSERT_NE(dynamic_cast<UV::Factory::EffectFactory*>(context->GetEffectFactory()), nullptr);
  VV::BaseUpdatableEffect* made = leaf->CreateEffect(nullptr, nullptr);
  ASSERT_NE(made, nullptr);
  ISO::IEffect* face = UV::ToEngineEffect(made);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->GetEffectType(), ISO::kSingleEffect);
  EXPECT_EQ(UV::FromEngineEffect(face), made);
  // Asking the face again (a resource node wrapping what it made) gives the
  // same wrapper, not a second one.
  EXPECT_EQ(UV::WrapResourceEffect(static_cast<VV::Effect*>(made), nullptr), face);
  // The face answers its leaf's source information (the definition's life
  // length), as the time-of-day effects read it.
  EXPECT_NE(leaf->GetSourceInfo(), 0);
  EXPECT_EQ(face->GetSourceInfo(), leaf->GetSourceInfo());
  Log log;
  EngineRecorder engineSide(log, "engine");
  face->AddListener(&engineSide);
  face->Play();
  Frame();
  EXPECT_EQ(log.Main(), std::vector<std::string>{"engine started"});
  context->DestroyAllEffects();
  EXPECT_EQ(log.Main(), (std::vector<std::string>{"engine started", "engine released"}));
  EXPECT_EQ(EffectCount(), 0u);

  // Types the core never asks for make nothing.
  UV::Factory::EffectFactory& factory =
      *static_cast<UV::Factory::EffectFactory*>(context->GetEffectFactory());
  EXPECT_EQ(factory.Create(ISO::kGroupEffect, *leaf, nullptr, nullptr), nullptr);
  EXPECT_EQ(factory.Create(7, *leaf, nullptr, nullptr), nullptr);
  EXPECT_EQ(EffectCount(), 0u);
}

// The engine face binds actors to its effect's slots: by an id the leaf
// names (its first four bytes), at a slot (the slots grow to reach it; 255
// cannot be reached); by key nothing binds; a group binds nothing.
TEST_F(Running, ActorsBindToTheEffectsSlots) {
  VV::Data::LeafDescription description;  // outlives the leaf, which refers to its ids
  description.controls.push_back({"Test/Life", -3, 0});
  description.actorIds = {{7, 0, 0, 0}, {}, {9, 1, 0, 0}};
  std::string error;
  std::unique_ptr<VV::Data::Leaf> withIds = VV::Data::Leaf::Create(*context, *data, &description, &error);
  ASSERT_NE(withIds, nullptr) << error;
  ISO::IEffect* effect = engine->GetEffectFactory()->Create(ISO::kSingleEffect, withIds.get(), nullptr);
  ASSERT_NE(effect, nullptr);
  VV::Effect* core = UV::FromEngineEffect(effect);
  ASSERT_EQ(core->GetActorSlotCount(), 3u);
  VV::BaseActor first, second, third;
  struct Case {
    const char* name;
    std::function<bool()> bind;
    bool bound;
    std::uint32_t slot;
    VV::BaseActor* actor;
  } cases[] = {
      {"by id 7", [&] { return effect->SetActorById(&first, 7); }, true, 0, &first},
      {"by id 0x109", [&] { return effect->SetActorById(&second, 0x109); }, true, 2, &second},
      {"by an id the leaf lacks", [&] { return effect->SetActorById(&third, 8); }, false, 1, nullptr},
      {"at slot 1", [&] { return effect->SetActorAt(&third, 1); }, true, 1, &third},
      {"at slot 5 (grown)", [&] { return effect->SetActorAt(&first, 5); }, true, 5, &first},
      {"at slot 255", [&] { return effect->SetActorAt(&second, 255); }, false, 255, nullptr},
      {"by key at a slot with an id", [&] { return effect->SetActorByKey(&third, 5, 2); }, true, 2, &third},
      {"by key at a slot without one", [&] { return effect->SetActorByKey(&second, 0, 1); }, false, 1,
       &third},
      {"by key at a negative slot", [&] { return effect->SetActorByKey(&second, 0, -1); }, false, 4, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.bind(), c.bound);
    EXPECT_EQ(core->GetActor(c.slot), c.actor);
  }
  EXPECT_EQ(core->GetActorSlotCount(), 6u);
  // An id resolved for (key 0, slot 1) is added at the end, tagged with the
  // pair: the same pair now names it.
  ASSERT_EQ(withIds->ResolveActorId(*withIds, 0, 1), 3);
  EXPECT_EQ(UV::FindActorSlotByKey(*withIds, 0, 1), 3);
  EXPECT_EQ(UV::FindActorSlotByKey(*withIds, 1, 1), -1);
  EXPECT_EQ(UV::FindActorSlotByKey(*withIds, 0x7FFFFF, 1), -1);  // a tag no entry can carry
  EXPECT_TRUE(effect->SetActorByKey(&second, 0, 1));
  EXPECT_EQ(core->GetActor(3), &second);
  const VV::Data::BaseLeaf* one[] = {leaf.get()};
  ISO::IEffect* group = engine->GetEffectFactory()->CreateGroup(ISO::kGroupEffect, one, 0, nullptr);
  EXPECT_EQ(group, nullptr);  // no leaves: no group
  group = engine->GetEffectFactory()->CreateGroup(ISO::kGroupEffect, one, 1, nullptr);
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->SetActorAt(&first, 0));
  EXPECT_FALSE(group->SetActorById(&first, 7));
  delete group;
  delete effect;  // before the actors and the leaf
}

// A group's members are made through the group's resolver, as single
// effects of their leaves are: their actor slots fill from the leaves'
// actor ids through the context's actor finder.
TEST_F(Running, AGroupsMembersTakeTheirActorsThroughTheResolver) {
  struct OwnerResolver final : Engine::Vfx::IVfxObject::IEffectResolver {
    std::uint32_t ResolveAttachment(const std::uint8_t* id, std::int32_t) override {
      return id[0] == 'A' ? 7u : 0u;
    }
    std::int32_t GetEffectMemoryCategory() const override { return 97; }
    void* ResolverQuery3() const override { return nullptr; }
    std::int32_t ResolverQuery4() const override { return 0; }
    bool ResolverQuery5() const override { return false; }
  } resolver;
  VV::Data::LeafDescription first, second;  // outlive their leaves
  first.controls.push_back({"Test/Life", -3, 0});
  first.actorIds = {{'A', '1'}};
  second.controls.push_back({"Test/Life", -3, 0});
  second.actorIds = {{'B', '1'}, {'A', '2'}};
  std::string error;
  auto a = VV::Data::Leaf::Create(*context, *data, &first, &error);
  ASSERT_NE(a, nullptr) << error;
  auto b = VV::Data::Leaf::Create(*context, *data, &second, &error);
  ASSERT_NE(b, nullptr) << error;
  VV::BaseActor actor;
  context->SetActorFinder(
      [&](std::uint32_t owner) -> Engine::Vfx::IVfxObject::IActor* { return owner == 7 ? &actor : nullptr; });
  const VV::Data::BaseLeaf* leaves[] = {a.get(), b.get()};
  ISO::IEffect* group = engine->GetEffectFactory()->CreateGroup(ISO::kGroupEffect, leaves, 2, &resolver);
  ASSERT_NE(group, nullptr);
  const VV::GroupEffect& members = static_cast<UV::UlkaGroupEffect*>(group)->GetVekGroup();
  ASSERT_EQ(members.GetMemberCount(), 2u);
  EXPECT_EQ(members.GetMember(0)->GetActor(0), &actor);
  EXPECT_EQ(members.GetMember(0)->memoryCategory, 97);
  EXPECT_EQ(members.GetMember(1)->GetActor(0), nullptr);  // owner 0 names nobody
  EXPECT_EQ(members.GetMember(1)->GetActor(1), &actor);
  delete group;  // before the actor and the leaves
  context->SetActorFinder(nullptr);
}

TEST_F(Running, AListenerThatDestroysTheEffectStopsTheDelivery) {
  ISO::IEffect* effect = Make();
  ASSERT_NE(effect, nullptr);
  Log log;
  EngineRecorder destroyer(log, "destroyer");
  EngineRecorder later(log, "later");
  VekRecorder vek(log);
  destroyer.onEnded = [](ISO::IEffect* e) { delete e; };
  effect->AddListener(&destroyer);
  effect->AddListener(&later);
  UV::FromEngineEffect(effect)->AddListener(&vek);
  effect->Play();
  for (int i = 0; i < 10; ++i) Frame();
  // Released while the first listener destroyed it; nobody hears of its end after that.
  EXPECT_EQ(log.Main(),
            (std::vector<std::string>{"destroyer started", "later started", "vek started", "destroyer ended",
                                      "destroyer released", "later released", "vek released"}));
}

TEST_F(Running, ListenersRemovedOrAddedDuringTheEndAreNotTold) {
  ISO::IEffect* effect = Make();
  ASSERT_NE(effect, nullptr);
  Log log;
  EngineRecorder remover(log, "remover");
  EngineRecorder removed(log, "removed");
  EngineRecorder added(log, "added");
  remover.onEnded = [&](ISO::IEffect* e) {
    e->RemoveListener(&removed);
    e->AddListener(&added);
  };
  effect->AddListener(&remover);
  effect->AddListener(&removed);
  effect->Play();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "removed ended"), 0);
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "added ended"), 0);
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "remover ended"), 1);
  delete effect;
  EXPECT_EQ(log.events.back(), "added released");
}

TEST_F(Running, AnEffectHoldsAtMost256EngineListeners) {
  auto* effect = static_cast<UV::UlkaSingleEffect*>(Make());
  ASSERT_NE(effect, nullptr);
  Log log;
  std::vector<std::unique_ptr<EngineRecorder>> listeners;
  for (int i = 0; i < 300; ++i) {
    listeners.push_back(std::make_unique<EngineRecorder>(log, "l"));
    effect->AddListener(listeners.back().get());
  }
  EXPECT_EQ(effect->GetEngineListenerCount(), UV::EngineListenerList::kCapacity);
  effect->Play();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "l ended"), 256);
  delete effect;
}

TEST_F(Running, FactoryTypesAndConversions) {
  UV::Factory::EffectFactory& factory = *engine->GetEffectFactory();
  const VV::Data::BaseLeaf* leaves[] = {leaf.get()};
  struct Case {
    const char* name;
    ISO::IEffect* effect;
    std::int32_t type;  // -1: none made
  };
  const Case cases[] = {
      {"Create 0", factory.Create(0, leaf.get(), nullptr), 0},
      {"Create 1", factory.Create(1, leaf.get(), nullptr), 1},
      {"Create 2", factory.Create(2, leaf.get(), nullptr), -1},
      {"Create without a leaf", factory.Create(1, nullptr, nullptr), -1},
      {"CreateGroup 0", factory.CreateGroup(0, leaves, 1, nullptr), -1},
      {"CreateGroup 1", factory.CreateGroup(1, leaves, 1, nullptr), -1},
      {"CreateGroup 2", factory.CreateGroup(2, leaves, 1, nullptr), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.type < 0) {
      EXPECT_EQ(c.effect, nullptr);
      continue;
    }
    ASSERT_NE(c.effect, nullptr);
    EXPECT_EQ(c.effect->GetEffectType(), c.type);
    VV::Effect* vek = UV::FromEngineEffect(c.effect);
    if (c.type == 2) {
      EXPECT_EQ(vek, nullptr);
    } else {
      ASSERT_NE(vek, nullptr);
      EXPECT_EQ(UV::ToEngineEffect(vek), c.effect);
    }
    delete c.effect;
  }
  EXPECT_EQ(UV::ToEngineEffect(nullptr), nullptr);
  EXPECT_EQ(UV::FromEngineEffect(nullptr), nullptr);
  // An unconformable effect is never delayed and keeps no screen position.
  ISO::IEffect* unconformable = factory.Create(0, leaf.get(), nullptr);
  unconformable->Delay(3 * kFrame);
  EXPECT_FALSE(unconformable->IsDelayed());
  const Engine::Math::Vector before = *unconformable->GetScreenPosition();
  unconformable->SetScreenPosition({1.0f, 2.0f, 3.0f, 1.0f});
  EXPECT_EQ(unconformable->GetScreenPosition()->x, before.x);
  delete unconformable;
  EXPECT_EQ(EffectCount(), 0u);
}

// The engine face's remaining frames reach the effects behind it: a single
// effect's own, each member of a group; the reset goes back to the data's
// life (this data has none, so to 0) and drops a pending delay.
TEST_F(Running, RemainingFramesReachTheEffectsBehindTheEngineFace) {
  const VV::Data::BaseLeaf* leaves[] = {leaf.get(), leaf.get()};
  ISO::IEffect* single = Make();
  ISO::IEffect* unconformable = Make(ISO::kUnconformableEffect);
  ISO::IEffect* group = engine->GetEffectFactory()->CreateGroup(ISO::kGroupEffect, leaves, 2, nullptr);
  ASSERT_NE(single, nullptr);
  ASSERT_NE(unconformable, nullptr);
  ASSERT_NE(group, nullptr);
  auto& members = static_cast<UV::UlkaGroupEffect*>(group)->GetVekGroup();
  ASSERT_EQ(members.GetMemberCount(), 2u);
  std::vector<VV::Effect*> cores = {UV::FromEngineEffect(single), UV::FromEngineEffect(unconformable),
                                    members.GetMember(0), members.GetMember(1)};
  for (ISO::IEffect* e : {single, unconformable, group}) e->AddRemainingFrames(7000);
  for (ISO::IEffect* e : {single, unconformable, group}) e->AddRemainingFrames(3000);
  for (VV::Effect* core : cores) EXPECT_EQ(core->remainingFrames, 10000);
  single->Delay(5000);
  for (ISO::IEffect* e : {single, unconformable, group}) e->ResetRemainingFrames();
  for (VV::Effect* core : cores) EXPECT_EQ(core->remainingFrames, 0);
  EXPECT_FALSE(single->IsDelayed());
  delete group;
  delete unconformable;
  delete single;
}

TEST_F(Running, GroupsWithoutMembersAnswerNeutrally) {
  const VV::Data::BaseLeaf* none[] = {leaf.get()};
  EXPECT_EQ(engine->GetEffectFactory()->CreateGroup(ISO::kGroupEffect, none, 0, nullptr), nullptr);
  auto* group = new UV::UlkaGroupEffect(*context);
  EXPECT_EQ(group->GetEffectType(), ISO::kGroupEffect);
  group->SetRootValueA(5);
  group->SetRootValueB(5);
  EXPECT_EQ(group->GetRootFlagC(), 0);
  EXPECT_EQ(group->SetRootValueC(7), 0);
  EXPECT_NE(group->GetMatrixA(), nullptr);
  EXPECT_EQ(group->GetDrawValueA(), 0);
  Log log;
  EngineRecorder listener(log, "group");
  group->AddListener(&listener);
  delete group;
  EXPECT_EQ(log.events, std::vector<std::string>{"group released"});
}

TEST_F(Running, AGroupListenerThatDestroysTheGroupStopsTheDelivery) {
  const VV::Data::BaseLeaf* leaves[] = {leaf.get(), leaf.get()};
  ISO::IEffect* group = engine->GetEffectFactory()->CreateGroup(ISO::kGroupEffect, leaves, 2, nullptr);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(static_cast<UV::UlkaGroupEffect*>(group)->GetVekGroup().GetMemberCount(), 2u);
  Log log;
  EngineRecorder destroyer(log, "destroyer");
  EngineRecorder later(log, "later");
  destroyer.onEnded = [](ISO::IEffect* e) { delete e; };
  group->AddListener(&destroyer);
  group->AddListener(&later);
  group->Play();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(log.Main(), (std::vector<std::string>{"destroyer started", "later started", "destroyer ended",
                                                  "destroyer released", "later released"}));
}

// What an effect draws with, as an engine effect's getters and the
// engine-side records of effects-engine effects answer it.
struct DrawSettings {
  std::uint32_t option = 0;
  Engine::Dw::Renderer::DrawEnv* environment = nullptr;
  Engine::Dw::Renderer::LightSet* lights = nullptr;
  float red = 1.0f;
  bool operator==(const DrawSettings&) const = default;
};
std::ostream& operator<<(std::ostream& out, const DrawSettings& s) {
  return out << "{option " << s.option << ", environment " << s.environment << ", lights " << s.lights
             << ", red " << s.red << "}";
}
DrawSettings SettingsOf(const ISO::IEffect& e) {
  return {e.GetOption(), e.GetDrawEnvironment(), e.GetLightSet(), e.GetColor().x};
}
DrawSettings SettingsOf(const VV::BaseUpdatableEffect* e) {
  const Engine::UlkaVfx::Draw::EffectDrawSurroundings s = UV::EffectDrawSettings::Instance().Find(e);
  return {s.option, s.drawEnvironment, s.lightSet, s.colour.x};
}

TEST_F(Running, AGroupHandsOptionDrawEnvironmentAndLightSetToEveryMember) {
  const std::size_t recordsBefore = UV::EffectDrawSettings::Instance().GetRecordCount();
  const VV::Data::BaseLeaf* leaves[] = {leaf.get(), leaf.get(), leaf.get()};
  ISO::IEffect* group = engine->GetEffectFactory()->CreateGroup(ISO::kGroupEffect, leaves, 3, nullptr);
  ASSERT_NE(group, nullptr);
  const VV::GroupEffect& members = static_cast<UV::UlkaGroupEffect*>(group)->GetVekGroup();
  ASSERT_EQ(members.GetMemberCount(), 3u);
  ISO::IEffect* outsider = Make();
  Engine::Dw::Renderer::DrawEnv weather(false);
  Engine::Dw::Renderer::LightSet lamps;

  struct Step {
    const char* name;
    std::function<void(ISO::IEffect&)> set;
    DrawSettings expected;
  };
  const Step steps[] = {
      {"nothing set: the defaults", [](ISO::IEffect&) {}, {}},
      {"option", [](ISO::IEffect& e) { e.SetOption(7); }, {7, nullptr, nullptr, 1.0f}},
      {"draw environment",
       [&](ISO::IEffect& e) { e.SetDrawEnvironment(&weather); },
       {7, &weather, nullptr, 1.0f}},
      {"light set", [&](ISO::IEffect& e) { e.SetLightSet(&lamps); }, {7, &weather, &lamps, 1.0f}},
      {"colour",
       [](ISO::IEffect& e) {
         e.SetColor({0.25f, 0.5f, 0.75f, 1.0f});
       },
       {7, &weather, &lamps, 0.25f}},
      {"environment cleared, the rest kept",
       [](ISO::IEffect& e) { e.SetDrawEnvironment(nullptr); },
       {7, nullptr, &lamps, 0.25f}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.set(*group);
    EXPECT_EQ(SettingsOf(*group), step.expected);
    for (std::size_t i = 0; i < members.GetMemberCount(); ++i)
      EXPECT_EQ(SettingsOf(members.GetMember(i)), step.expected) << "member " << i;
    EXPECT_EQ(SettingsOf(*outsider), DrawSettings{});
  }
  // The members' records go with them.
  delete group;
  delete outsider;
  EXPECT_EQ(UV::EffectDrawSettings::Instance().GetRecordCount(), recordsBefore);
}

TEST_F(Running, AnEffectHandsItsDrawSettingsToItsChildEffects) {
  const std::size_t recordsBefore = UV::EffectDrawSettings::Instance().GetRecordCount();
  ISO::IEffect* parent = Make();
  VV::Effect* parentVek = UV::FromEngineEffect(parent);
  ISO::IEffect* child = UV::UlkaEffect::Create(*leaf, parentVek, nullptr);
  ISO::IEffect* grandchild = UV::UlkaEffect::Create(*leaf, UV::FromEngineEffect(child), nullptr);
  ISO::IEffect* sibling = Make();
  ASSERT_NE(child, nullptr);
  ASSERT_NE(grandchild, nullptr);
  Engine::Dw::Renderer::DrawEnv weather(false);
  Engine::Dw::Renderer::LightSet lamps;

  parent->SetOption(5);
  parent->SetDrawEnvironment(&weather);
  parent->SetLightSet(&lamps);
  const DrawSettings handed{5, &weather, &lamps, 1.0f};
  EXPECT_EQ(SettingsOf(*parent), handed);
  EXPECT_EQ(SettingsOf(*child), handed);
  EXPECT_EQ(SettingsOf(*grandchild), handed);
  EXPECT_EQ(SettingsOf(*sibling), DrawSettings{});

  // A child's own value holds until its parent hands one down again.
  child->SetOption(9);
  EXPECT_EQ(parent->GetOption(), 5u);
  EXPECT_EQ(child->GetOption(), 9u);
  EXPECT_EQ(grandchild->GetOption(), 9u);
  parent->SetOption(6);
  EXPECT_EQ(child->GetOption(), 6u);
  EXPECT_EQ(grandchild->GetOption(), 6u);

  // An effect made under the parent afterwards draws with the parent's
  // settings until it is given its own.
  ISO::IEffect* late = UV::UlkaEffect::Create(*leaf, parentVek, nullptr);
  ASSERT_NE(late, nullptr);
  EXPECT_FALSE(UV::EffectDrawSettings::Instance().Has(UV::FromEngineEffect(late)));
  EXPECT_EQ(SettingsOf(*late), (DrawSettings{6, &weather, &lamps, 1.0f}));

  for (ISO::IEffect* e : {late, grandchild, child, sibling, parent}) delete e;
  EXPECT_EQ(UV::EffectDrawSettings::Instance().GetRecordCount(), recordsBefore);
}

TEST_F(Running, AnEffectTheContextDestroysTakesItsDrawSettingsWithIt) {
  const std::size_t recordsBefore = UV::EffectDrawSettings::Instance().GetRecordCount();
  ISO::IEffect* effect = Make();
  effect->SetOption(3);
  EXPECT_EQ(UV::EffectDrawSettings::Instance().GetRecordCount(), recordsBefore + 1);
  Log log;
  EngineRecorder killer(log, "killer");
  killer.onEnded = [](ISO::IEffect* e) { e->Kill(false); };
  effect->AddListener(&killer);
  effect->Play();
  // Its life runs out; the context destroys it (and its wrapper) at a settle.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(log.Main(), (std::vector<std::string>{"killer started", "killer ended", "killer released"}));
  EXPECT_EQ(EffectCount(), 0u);
  EXPECT_EQ(UV::EffectDrawSettings::Instance().GetRecordCount(), recordsBefore);
}

TEST_F(Running, TheCutsEffectListenerDrivesRealEffects) {
  YORB::Ulka::Engine::Cut::Seams::EffectServices services;
  Engine::Cut::Listeners::CutEffectListener cut(&services);
  Log log;
  EngineRecorder watcher(log, "watcher");

  // Started by the cut, then detached: the effect goes once it has ended.
  ISO::IEffect* released = Make();
  released->AddListener(&watcher);
  EXPECT_TRUE(cut.StartEffect(nullptr, nullptr, released));
  Frame();
  cut.DetachEffect(nullptr, nullptr, released, 0);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(log.Main(), (std::vector<std::string>{"watcher started", "watcher ended", "watcher released"}));

  // Killed by the cut: gone at the frame's settle without an end.
  log.events.clear();
  ISO::IEffect* killed = Make();
  killed->AddListener(&watcher);
  cut.StartEffect(nullptr, nullptr, killed);
  Frame();
  cut.KillEffect(nullptr, nullptr, killed);
  Frame();
  EXPECT_EQ(log.events, (std::vector<std::string>{"watcher started", "watcher released"}));

  // Stopped: looping units stop looping.
  ISO::IEffect* stopped = Make();
  cut.StartEffect(nullptr, nullptr, stopped);
  EXPECT_TRUE(cut.StopEffect(nullptr, nullptr, stopped));
  EXPECT_TRUE(static_cast<UV::UlkaSingleEffect*>(stopped)->IsEndRequested(
      YORB::Ulka::Engine::Cut::Seams::EffectServices::kStopEmissionBits));
  delete stopped;
  EXPECT_EQ(EffectCount(), 0u);
}

// The framework's effect container with real effects: it starts what it is
// given, deletes an effect that ended (whose release takes it off the list)
// and lets go of the rest when it goes.
TEST_F(Running, TheFrameworksContainerRunsRealEffects) {
  Log log;
  EngineRecorder watcher(log, "watcher");
  ISO::IEffect* kept = Make();
  {
    Engine::Fw::SceneObject::VfxContainer container(nullptr);
    ISO::IEffect* ending = Make();
    ending->AddListener(&watcher);
    container.AddEffect(ending);
    container.AddEffect(kept);
    EXPECT_TRUE(ending->IsPlaying());
    EXPECT_EQ(container.GetEffectCount(), 2);
    Engine::Math::Matrix m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    container.SetWorldMatrix(m);
    container.RemoveEffect(kept);  // not deleted
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(container.GetEffectCount(), 0);
    EXPECT_EQ(log.Main(), (std::vector<std::string>{"watcher started", "watcher ended", "watcher released"}));
  }
  EXPECT_EQ(EffectCount(), 1u);  // the removed one is still there
  delete kept;
  EXPECT_EQ(EffectCount(), 0u);
}

// The context's effects as the engine sees them, from an index on and up to
// a capacity, in the order the context lists them.
TEST_F(Running, EngineEffectsFromAnIndexUpToACapacity) {
  std::vector<ISO::IEffect*> made;
  for (int i = 0; i < 3; ++i) made.push_back(Make());
  made.push_back(Make(ISO::kUnconformableEffect));
  std::vector<ISO::IEffect*> listed(8, nullptr);
  const std::uint32_t all = engine->GetEngineEffects(listed.data(), 8, 0);
  ASSERT_EQ(all, made.size());
  listed.resize(all);
  EXPECT_EQ(std::set<ISO::IEffect*>(listed.begin(), listed.end()),
            std::set<ISO::IEffect*>(made.begin(), made.end()));
  struct Case {
    const char* name;
    std::uint32_t capacity;
    std::uint32_t first;
    std::uint32_t count;
  };
  const Case cases[] = {{"capacity 2", 2, 0, 2},
                        {"from the third", 8, 2, 2},
                        {"past the end", 8, 4, 0},
                        {"capacity 0", 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ISO::IEffect*> out(8, nullptr);
    ASSERT_EQ(engine->GetEngineEffects(out.data(), c.capacity, c.first), c.count);
    for (std::uint32_t i = 0; i < c.count; ++i) EXPECT_EQ(out[i], listed[c.first + i]) << i;
    EXPECT_EQ(out[c.count], nullptr);  // nothing written beyond the count
  }
  EXPECT_EQ(engine->GetEngineEffects(nullptr, 8, 0), 0u);
  for (ISO::IEffect* e : made) delete e;
}

// A world whose only part the adapter reads is the application configuration.
struct ConfiguredWorld : Engine::Fw::SceneObject::IWorld {
  Engine::Fw::Framework::ApplicationConfiguration configuration;
  Engine::Fw::SceneObject::IActorContainer* GetActorContainer() override { return nullptr; }
  Engine::Fw::SceneObject::IResourceSceneGraph* GetResourceSceneGraph() override { return nullptr; }
  Engine::Fw::SceneObject::ICameraContainer* GetCameraContainer() override { return nullptr; }
  Engine::Fw::Framework::ApplicationConfiguration* GetApplicationConfiguration() override {
    return &configuration;
  }
  Engine::Fw::SceneObject::IPhysicsScene* GetPhysicsScene() override { return nullptr; }
  Engine::Fw::SceneObject::IDrawManager* GetDrawManager() override { return nullptr; }
  Engine::Fw::SceneObject::DrawLayer::IDrawLayerManager* GetDrawLayerManager() override { return nullptr; }
  Engine::Fw::SceneObject::IBGLayoutController* GetBGLayoutController() override { return nullptr; }
};

// The frame rate in engine ticks: the configured rate in double precision
// times 300000, truncated. The framework's default rate is 30000/1001 as a
// float (29.97003f), which gives 8991008; the float nearest 29.97 itself
// lies below it and gives 8990999.
TEST(UlkaWorld, FrameRateInTicks) {
  struct Case {
    const char* name;
    float rate;
    std::int32_t ticks;
  };
  const Case cases[] = {
      {"framework default (30000/1001)", Engine::Fw::Framework::ApplicationConfiguration::kDefaultFrameRate,
       8991008},
      {"the float nearest 29.97", 29.97f, 8990999},
      {"30", 30.0f, 9000000},
      {"60", 60.0f, 18000000},
      {"14.985015 (half the default)", 14.985015f, 4495504},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfiguredWorld world;
    world.configuration.SetFrameRate(c.rate);
    UV::UlkaWorld adapter(&world);
    std::int32_t out = -1;
    EXPECT_EQ(adapter.GetFrameRate(&out), &out);
    EXPECT_EQ(out, c.ticks);
    EXPECT_EQ(out, static_cast<std::int32_t>(static_cast<double>(c.rate) * 300000.0));
  }
  ConfiguredWorld fresh;
  UV::UlkaWorld defaults(&fresh);
  std::int32_t out = 0;
  EXPECT_EQ(*defaults.GetFrameRate(&out), 8991008);
}

// After the world: the effects manager knows the adapter world (frame rate
// and handle adapter through the effects engine's faces), the context's
// shared drawing resources are the engine's, and the dummy model and
// texture resources stand in for what no resource answers until the world
// is released.
TEST(UlkaManager, TheWorldItsResourcesAndTheDummies) {
  namespace ExR = Engine::Vfx::Vek::ExResource;
  ConfiguredWorld world;
  {
    UV::UlkaManager manager;
    EXPECT_EQ(manager.GetVekManager().GetWorld(), nullptr);
    EXPECT_EQ(ExR::ExModelResource::GetDummyExModelResource_Static(), nullptr);
    manager.InitializeAfterWorld(&world);
    Engine::Vfx::IVfxObject::IWorld* bound = manager.GetVekManager().GetWorld();
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound, manager.GetWorld());
    std::int32_t rate = 0;
    EXPECT_EQ(*bound->GetFrameRate(&rate), 8991008);
    EXPECT_EQ(bound->GetHandleAdapter(), manager.GetWorld()->GetHandleAdapter());

    UV::UlkaContext* context = manager.GetContext();
    ASSERT_NE(context, nullptr);
    auto* resources = dynamic_cast<UV::Resource::UlkaResourceManager*>(&context->GetResourceManager());
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(&resources->GetContext(), context);
    EXPECT_EQ(UV::Resource::FindShaderManager(*context), &resources->GetShaderManager());
    EXPECT_EQ(resources->GetShaderManager().GetLayout(2).stride, 28u);

    ExR::ExModelResource* model = ExR::ExModelResource::GetDummyExModelResource_Static();
    ExR::ExTextureResource* texture = ExR::ExTextureResource::GetDummyExTextureResource_Static();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(texture, nullptr);
    for (const ExR::ExBaseResource* dummy :
         {static_cast<const ExR::ExBaseResource*>(model), static_cast<const ExR::ExBaseResource*>(texture)}) {
      EXPECT_TRUE(dummy->IsFallback());
      EXPECT_EQ(&dummy->GetManager(), manager.GetExResourceManager());
    }
    EXPECT_TRUE(model->IsPlaceholder());
    EXPECT_TRUE(texture->IsPlaceholder());
    // Stand-ins are never listed or built.
    EXPECT_EQ(manager.GetExResourceManager()->CountOfKind(ExR::Kind::Model), 0u);
    EXPECT_EQ(manager.GetExResourceManager()->CountOfKind(ExR::Kind::Texture), 0u);
    // Made once.
    EXPECT_EQ(ExR::ExModelResource::CreateDummyExModelResource_Static(*manager.GetExResourceManager()),
              model);

    manager.Finalize();
    EXPECT_EQ(ExR::ExModelResource::GetDummyExModelResource_Static(), nullptr);
    EXPECT_EQ(ExR::ExTextureResource::GetDummyExTextureResource_Static(), nullptr);
  }
  // An engine that goes without Finalize takes its dummies with it, and
  // leaves another engine's alone.
  UV::UlkaManager keeper;
  keeper.InitializeAfterWorld(&world);
  {
    UV::UlkaManager other;
    other.InitializeAfterWorld(&world);
    EXPECT_EQ(&ExR::ExModelResource::GetDummyExModelResource_Static()->GetManager(),
              keeper.GetExResourceManager());
  }
  EXPECT_NE(ExR::ExModelResource::GetDummyExModelResource_Static(), nullptr);
}

// Each root update applies the models whose images moved after building the
// queue; the context, when it goes, has the resources its nodes still own
// released while their manager exists (the nodes stay, without one).
TEST(UlkaManager, TheRootUpdateAppliesMovedModelsAndTheContextReleasesResources) {
  namespace ExR = Engine::Vfx::Vek::ExResource;
  namespace W = Corvane::Tools::EffectData;
  ConfiguredWorld world;
  auto manager = std::make_unique<UV::UlkaManager>();
  manager->InitializeAfterWorld(&world);
  UV::UlkaContext* context = manager->GetContext();
  ASSERT_NE(context, nullptr);
  ASSERT_NE(context->GetWorldResourceReference(), nullptr);
  W::ModelSection section;
  section.records9 = {{1, 2, 3, {0, 1, 2}}};
  const auto bytes = W::WriteModelFile({"mdl", W::WriteModelSection(section, false), 1, 0});
  auto* node = new UV::Resource::ModelResourceSgnode(
      "mdl", bytes.data(), static_cast<std::uint32_t>(bytes.size()), context->GetWorldResourceReference());
  node->AddRef();
  ExR::ExBaseResource* model = node->GetExResource();
  ASSERT_NE(model, nullptr);
  model->MoveImage();
  EXPECT_NE(model->GetFlags() & ExR::ExBaseResource::kChanged, 0u);
  EXPECT_EQ(manager->GetExResourceManager()->GetChangedKinds(), ExR::KindBit(ExR::Kind::Model));
  const FrameTicks elapsed(100);
  manager->UpdateRoot(elapsed);
  EXPECT_EQ(model->GetFlags() & ExR::ExBaseResource::kChanged, 0u);
  EXPECT_EQ(manager->GetExResourceManager()->GetChangedKinds(), 0u);

  manager->Finalize();
  manager.reset();
  EXPECT_EQ(node->GetExResource(), nullptr);
  EXPECT_FALSE(node->IsBuilt());
  node->Release();
}

// A plain context keeps the plain resource manager its base made; a
// replacement destroys the one before, and none keeps the current one.
TEST(UlkaManager, APlainContextsResourceManagerIsReplacedOnlyByAnother) {
  VV::Manager manager;
  VV::Context* context = manager.CreateDefaultContext();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(&context->GetResourceManager().GetContext(), context);
  EXPECT_EQ(UV::Resource::FindShaderManager(*context), nullptr);
  context->SetResourceManager(nullptr);
  EXPECT_EQ(UV::Resource::FindShaderManager(*context), nullptr);
  context->SetResourceManager(std::make_unique<UV::Resource::UlkaResourceManager>(*context));
  EXPECT_NE(UV::Resource::FindShaderManager(*context), nullptr);
}

TEST(UlkaManager, ServicesTheFrameworkAsks) {
  UV::UlkaManager manager;
  EXPECT_EQ(manager.GetContext(), nullptr);  // nothing before the world
  EXPECT_STREQ(manager.GetVersionText(), UV::UlkaManager::kVersionText);
  manager.SetProcessingModeFlag(true);
  EXPECT_TRUE(manager.GetProcessingModeFlag());
  manager.AddDebugStateFlags(0x4);
  manager.AddDebugStateFlags(0x1);
  EXPECT_EQ(manager.GetDebugStateFlags(), 0x5u);
  EXPECT_FALSE(manager.IsDebugStateEnabled());
  manager.EnableDebugState();
  EXPECT_TRUE(manager.IsDebugStateEnabled());
  manager.StateWord() |= 1;  // the tool link's stop bit is kept
  EXPECT_EQ(manager.GetVekManager().flags & 1u, 1u);
  manager.InitializeAfterWorld(nullptr);
  VV::Context* context = manager.GetContext();
  ASSERT_NE(context, nullptr);
  manager.InitializeAfterWorld(nullptr);  // once only
  EXPECT_EQ(manager.GetContext(), context);
}

// The engine made by the program's factory tells its drawing side the
// context, whose world binding makes the screen manager the framework gets;
// the real screen size reaches it, and a world that holds effect resources
// the context's external resource manager; Finalize takes the context back,
// and the framework's face lets the screen manager go with the engine.
TEST(UlkaManager, TheDrawingSideAndTheWorldLearnOfTheContext) {
  struct EffectsWorld : ConfiguredWorld, UV::IEffectsWorld {
    void OnEffectsContextCreated(Engine::Vfx::Vek::ExResource::ExResourceManager& r) override {
      resources.push_back(&r);
    }
    std::vector<Engine::Vfx::Vek::ExResource::ExResourceManager*> resources;
  };
  UV::EffectsDrawSide side;
  UV::EffectsManagerFactory factory(&side);
  std::unique_ptr<FwVek::IEffectsEngine> made(factory.CreateEffectsEngine(FwVek::CreationRecord{}));
  auto* engine = dynamic_cast<UV::UlkaManager*>(made.get());
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->GetDrawSide(), &side);
  EXPECT_EQ(engine->GetScreenManager(), nullptr);  // no world yet
  auto* face = side.GetGraphics().GetScreenManager();
  ASSERT_NE(face, nullptr);
  face->OnScreenAdded(0);  // nothing to add it to: ignored
  EXPECT_EQ(face->FindScreen(0), nullptr);

  EffectsWorld world;
  engine->InitializeAfterWorld(&world);
  ASSERT_NE(engine->GetContext(), nullptr);
  EXPECT_EQ(side.GetContext(), engine->GetContext());
  ASSERT_NE(side.GetScreens(), nullptr);
  EXPECT_EQ(engine->GetScreenManager(), side.GetScreens());
  EXPECT_EQ(engine->GetContext()->GetScreenManager(), side.GetScreens());
  EXPECT_EQ(world.resources,
            std::vector<Engine::Vfx::Vek::ExResource::ExResourceManager*>{engine->GetExResourceManager()});
  EXPECT_EQ(&engine->GetExResourceManager()->GetContext(), engine->GetContext());
  face->OnScreenAdded(0);
  ASSERT_NE(face->FindScreen(0), nullptr);
  EXPECT_EQ(side.GetScreens()->FindScreen(0)->GetCamera()->GetScreenWidth(), 1280);

  // The framework's screen sizes reach every screen's camera, also later ones.
  engine->SetScreenSizes(1920, 1080);
  EXPECT_EQ(engine->GetScreenSizeA(), 1920);
  face->OnScreenAdded(1);
  for (std::int32_t key : {0, 1}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(side.GetScreens()->FindScreen(key)->GetCamera()->GetScreenWidth(), 1920);
    EXPECT_EQ(side.GetScreens()->FindScreen(key)->GetCamera()->GetScreenHeight(), 1080);
  }
  // Selecting a screen makes its camera the context's.
  face->SelectScreen(1, true);
  const Engine::Vfx::IVfxObject::ICamera* screenCamera = side.GetScreens()->FindScreen(1)->GetCamera();
  EXPECT_EQ(side.GetCurrentCamera(), screenCamera);
  EXPECT_EQ(engine->GetContext()->GetDrawCamera(), screenCamera);
  // The context's running pass culls for its screens.
  std::int64_t ticks = 5000;
  engine->GetVekManager().UpdateRoot(ticks);
  EXPECT_EQ(engine->GetContext()->GetCurrentCamera(), screenCamera);  // the last screen walked

  engine->Finalize();
  EXPECT_EQ(side.GetContext(), nullptr);
  made.reset();
  // The screen manager went with the context; the face finds nothing now.
  EXPECT_EQ(side.GetScreens(), nullptr);
  EXPECT_EQ(face->FindScreen(0), nullptr);
  face->SelectScreen(0, true);
  face->OnScreenRemoved(0);
}

// While the overlay has its debug camera on (cross pressed twice on the
// framework's debug pad record), a screen made current draws through it.
TEST(UlkaManager, TheOverlaysCameraReplacesTheScreensCameraWhileItIsOn) {
  namespace Debug = Engine::Vfx::Vek::Debug;
  ConfiguredWorld world;
  UV::EffectsDrawSide side;
  VV::ManagerStartOptions options = UV::UlkaManager::OptionsFrom(FwVek::CreationRecord{});
  auto* engine = new UV::UlkaManager(&options);
  engine->SetDrawSide(&side);
  auto framework = std::make_unique<FwVek::VekManager>(engine);
  engine->InitializeAfterWorld(&world);
  UV::DebugAdapters::EffectsDebugAids* aids = engine->GetDebugAids();
  ASSERT_NE(aids, nullptr);
  FwVek::PadRepeatRecord* pad = framework->GetPadRepeatRecord(FwVek::VekManager::kDebugPadRecord);
  ASSERT_NE(pad, nullptr);
  auto* face = side.GetGraphics().GetScreenManager();
  ASSERT_NE(face, nullptr);
  face->OnScreenAdded(0);
  ASSERT_NE(side.GetScreens()->FindScreen(0), nullptr);
  engine->EnableDebugState();
  const auto frame = [&](bool cross, bool right = false) {
    if (cross) pad->MarkDown(Debug::Button::kCross);
    if (right) pad->MarkDown(Debug::Button::kRight);
    const std::int64_t ticks = 5000;
    VV::Manager& manager = engine->GetVekManager();
    manager.UpdateRoot(ticks);
    manager.UpdateGraph();
    manager.UpdateLate();
    manager.ConstructDraw();
    manager.Settle();
    pad->EndFrame();
  };
  const Debug::StateManager& overlay = aids->GetOverlay();
  frame(false);
  ASSERT_FALSE(overlay.cameraActive());
  ASSERT_NE(overlay.camera(), nullptr);
  face->SelectScreen(0, true);
  const Engine::Math::Matrix before = *side.GetScreens()->FindScreen(0)->GetCamera()->GetView();
  for (bool cross : {true, false, true}) frame(cross);
  ASSERT_TRUE(overlay.cameraActive());
  // Cross and right held: the debug camera backs away from its target.
  for (int i = 0; i < 3; ++i) frame(true, true);
  ASSERT_TRUE(overlay.cameraActive());
  face->SelectScreen(0, true);
  const auto& debugView = *overlay.camera()->GetShakenView();
  const auto& screenView = *side.GetScreens()->FindScreen(0)->GetCamera()->GetView();
  bool differs = false;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_FLOAT_EQ(screenView.m[r][c], debugView.m[r][c]) << r << c;
      differs = differs || before.m[r][c] != debugView.m[r][c];
    }
  EXPECT_TRUE(differs) << "the screen's own view was the debug camera's already";
  engine->DisableDebugState();
  framework.reset();  // deletes the engine and its context
}

}  // namespace
