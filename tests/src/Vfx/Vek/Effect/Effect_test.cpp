#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/Effect/GroupEffect.h"
#include "src/Vfx/Vek/Effect/IVekEffect.h"
#include "src/Vfx/Vek/Effect/UnconformableEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "src/Vfx/Vek/BaseActor.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/DataLeaf.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Graph/CurveHeader.h"
#include "src/Vfx/Vek/Graph/GenesisManager.h"
#include "src/Vfx/Vek/Graph/GraphType.h"
#include "src/Vfx/VekControl/Controls/BillboardModule.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "src/Vfx/VekControl/Controls/LeafModules.h"
#include "src/Vfx/VekControl/Controls/ParticleEmitter.h"
#include "src/Vfx/VekControl/Controls/TransformModules.h"
#include "tools/EffectData/EffectRecordWriter.h"

namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace VC = YORB::Ulka::Engine::Vfx::VekControl;
namespace Math = YORB::Ulka::Engine::Math;
namespace Tool = Corvane::Tools::EffectData;
namespace State = Vek::EffectState;
using Vek::Effect;
using Vek::Data::CodeForm;

constexpr std::int64_t kFrame = 5000;

// A test module that counts what the core calls, ends its unit's effect when
// its countdown runs out (as a life control) and links to one other control.
struct ProbeData {
  const void* link = nullptr;
  std::int32_t framesLeft = 0;
  std::int32_t loops = 0;
  std::int32_t updates = 0;
};
std::atomic<int> gInitialised{0};
std::atomic<int> gFinalised{0};
const std::size_t kProbeLinks[] = {offsetof(ProbeData, link)};
const ProbeData kProbeDefault{};

VC::ControlModuleDescriptor ProbeModule(const char* path, std::int32_t life) {
  VC::ControlModuleDescriptor d;
  d.classPath = path;
  d.dataSize = sizeof(ProbeData);
  d.dataAlignment = alignof(ProbeData);
  d.instanceSize = sizeof(ProbeData);
  d.linkTable = {kProbeLinks, 1};
  d.defaultOutput = &kProbeDefault;
  // Initialisation keeps the link the core resolved before it.
  d.functions.initialize = life > 0 ? +[](void* data, void*) {
    ++gInitialised;
    auto* p = static_cast<ProbeData*>(data);
    p->framesLeft = 3;
    p->loops = p->updates = 0;
  } : +[](void* data, void*) {
    ++gInitialised;
    auto* p = static_cast<ProbeData*>(data);
    p->framesLeft = 1 << 30;
    p->loops = p->updates = 0;
  };
  d.functions.finalize = [](void*, void*) { ++gFinalised; };
  d.functions.update = [](void* data, void*, float frames) {
    auto* p = static_cast<ProbeData*>(data);
    ++p->updates;
    if (frames > 0.0f) --p->framesLeft;
  };
  d.functions.loop = [](void* data, void*, float) { ++static_cast<ProbeData*>(data)->loops; };
  d.functions.command = [](void* data, VC::ControlCommand& c) -> std::intptr_t {
    if (data != nullptr && c.code == 0)
      c.words[0].SetByte(static_cast<ProbeData*>(data)->framesLeft > 0 ? 1 : 0);
    return 0;
  };
  return d;
}

std::atomic<int> gDrawDataFreed{0};

VC::ControlModuleDescriptor DrawDataModule() {
  VC::ControlModuleDescriptor d = ProbeModule("Test/DrawData", 0);
  d.drawDataSize = sizeof(ProbeData);
  d.drawDataDestructor = [](void*) { ++gDrawDataFreed; };
  return d;
}

// A life control whose countdown is the leaf's parameter value.
VC::ControlModuleDescriptor ParameterModule() {
  VC::ControlModuleDescriptor d = ProbeModule("Test/Param", 1);
  d.functions.parameter = [](void* data, void*, std::intptr_t value) {
    static_cast<ProbeData*>(data)->framesLeft = static_cast<std::int32_t>(value);
  };
  return d;
}

// A control whose countdown is the 32-bit record its parameter points to; a
// leaf instance's record adds to its parent leaf's.
VC::ControlModuleDescriptor MergingModule() {
  VC::ControlModuleDescriptor d = ProbeModule("Test/Merge", 0);
  d.functions.parameter = [](void* data, void*, std::intptr_t value) {
    std::memcpy(&static_cast<ProbeData*>(data)->framesLeft, reinterpret_cast<const void*>(value),
                sizeof(std::int32_t));
  };
  d.functions.parameterMerge = [](VC::ParameterMerge& m, std::intptr_t parent, std::intptr_t own) {
    if (m.room < sizeof(std::int32_t)) return false;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::memcpy(&a, reinterpret_cast<const void*>(parent), sizeof a);
    std::memcpy(&b, reinterpret_cast<const void*>(own), sizeof b);
    const std::int32_t sum = a + b;
    std::memcpy(m.write, &sum, sizeof sum);
    m.written = sizeof sum;
    return true;
  };
  return d;
}

const VC::ControlModuleDescriptor kProbes[] = {ProbeModule("Test/Probe", 0), ProbeModule("Test/Life", 1),
                                               DrawDataModule(), ParameterModule(), MergingModule()};

struct Passes : ::testing::Test {
  explicit Passes(bool threads = false) {
    Vek::ManagerStartOptions options;
    options.effectThreads = threads;
    options.processorMask = 0xF;
    manager = std::make_unique<Vek::Manager>(&options);
    context = manager->CreateDefaultContext();
    context->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
    context->SetControlModules_(kProbes, 5);
    Effect::Install(*context);
  }
  // The data outlives the effects (the manager goes first).
  Vek::Data::Effect* Data(const Tool::EffectDescription& d) {
    const std::vector<std::uint8_t> image = Tool::WriteInstanceRecord(d);
    std::string error;
    auto data = context->CreateEffectData(image.data(), image.size(), &error);
    EXPECT_NE(data, nullptr) << error;
    datas.push_back(std::move(data));
    return datas.back().get();
  }
  Effect* Make(Vek::Data::Effect& data) {
    std::string error;
    Effect* e = Effect::Create(*context, data, nullptr, Effect::Kind::Full, &error);
    EXPECT_NE(e, nullptr) << error;
    return e;
  }
  void Frame(std::int64_t ticks = kFrame) {
    manager->UpdateRoot(ticks);
    manager->UpdateGraph();
    manager->UpdateLate();
    manager->ConstructDraw();
    context->BuildDrawData();
    updatedFrames += context->GetUpdateCount();
    drawnFrames += context->GetDrawCount();
    manager->Settle();
  }
  int updatedFrames = 0;  // effects in the update lists, summed over frames
  int drawnFrames = 0;    // effects in the draw lists, summed over frames
  std::vector<std::unique_ptr<Vek::Data::Effect>> datas;
  std::unique_ptr<Vek::Manager> manager;
  Vek::Context* context = nullptr;
};

Tool::ControlDescription Control(const char* path, std::int16_t id = 0) {
  Tool::ControlDescription c;
  c.classPath = path;
  c.id = id;
  return c;
}

// Root with a probe life control (-3) and the given children.
Tool::EffectDescription Tree(std::vector<Tool::UnitDescription> children,
                             std::vector<Tool::ChildDescription> schedule, bool life = false) {
  Tool::EffectDescription d;
  d.controls = {Control(life ? "Test/Life" : "Test/Probe", -3), Control("Test/Probe")};
  Tool::UnitDescription root;
  root.controls = {0};
  root.length = 1000000;
  root.children = std::move(schedule);
  d.units.push_back(root);
  for (auto& c : children) d.units.push_back(c);
  for (std::uint16_t i = 0; i < d.units.size(); ++i) d.attributes.push_back(Tool::AttributeFor(i));
  return d;
}

Tool::UnitDescription Unit(std::int32_t length, std::vector<std::uint16_t> controls = {1}) {
  Tool::UnitDescription u;
  u.length = length;
  u.controls = std::move(controls);
  return u;
}

using BaseUpdatableEffectList = std::vector<Vek::BaseUpdatableEffect*>;

struct Recorder : Vek::IEffectListener {
  std::vector<std::string> events;
  std::function<void()> onEnded;
  void OnEffectReleased(Vek::BaseUpdatableEffect*) override { events.push_back("released"); }
  void OnEffectStarted(Vek::BaseUpdatableEffect*) override { events.push_back("started"); }
  void OnEffectLoopEnd(Vek::BaseUpdatableEffect*) override { events.push_back("loop end"); }
  void OnEffectEnded(Vek::BaseUpdatableEffect*) override {
    events.push_back("ended");
    if (onEnded) onEnded();
  }
};

// The written sample effect through the real manager's passes: births at
// their frames, a unit that ends and is released at the frame's settle, and
// an endless loop that stops after RequestEnd.
TEST_F(Passes, WrittenSampleRunsEndToEnd) {
  auto data = Data(Tool::SampleEffect());
  ASSERT_NE(data, nullptr);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->BindReservedControls(), 1u);  // the sample's root carries the life control only
  EXPECT_NE(e->LifeControl().module, nullptr);
  EXPECT_EQ(e->CountUnits(), 1u);  // the child due at frame 0 is born with the effect
  Frame();
  EXPECT_EQ(context->GetUpdateCount(), 0u);  // never played
  EXPECT_EQ(context->GetDrawCount(), 0u);
  e->Play();
  struct Step {
    int frame;
    std::uint32_t units;
    std::uint32_t active;
  };
  // Root clock after frame n is 5000 * (n - 1): the curved unit is born at
  // 10000 (frame 3) and ends 20000 ticks later (frame 7).
  const Step steps[] = {{1, 1, 1}, {2, 1, 1}, {3, 2, 2}, {6, 2, 2}, {7, 1, 1}, {12, 1, 1}};
  int frame = 0;
  for (const Step& s : steps) {
    while (frame < s.frame) {
      Frame();
      ++frame;
      EXPECT_EQ(context->GetUpdateCount(), 1u) << frame;
      EXPECT_EQ(context->GetDrawCount(), 1u) << frame;
    }
    EXPECT_EQ(e->CountUnits(), s.units) << "frame " << s.frame;
    EXPECT_EQ(e->UnitsIn(Vek::UnitList::Active).size(), s.active) << "frame " << s.frame;
  }
  EXPECT_EQ(e->elapsed, 5000 * (frame - 1));
  const Vek::Unit::UnitNode* looping = e->Root()->Children()[0];
  EXPECT_EQ(looping->clock, (5000 * (frame - 1)) % 30000);
  e->RequestEnd(1);
  for (int i = 0; i < 8; ++i) Frame();
  EXPECT_EQ(e->CountUnits(), 0u);  // the loop ran to its length and was released
  EXPECT_TRUE(e->IsLive());
}

// Lifecycle operations as a table: elapsed ticks, frames updated and drawn,
// visibility after a script of frames.
TEST_F(Passes, LifecycleTable) {
  auto data = Data(Tree({}, {}));
  struct Case {
    const char* name;
    void (*script)(Effect&, Passes&);
    std::int64_t elapsed;
    int updated;
    int drawn;
    bool visible;
    // The unconformable kind: no speed, no delay.
    std::int64_t elapsedU;
    int updatedU;
    int drawnU;
  };
  const Case cases[] = {
      {"never played",
       [](Effect&, Passes& p) {
         for (int i = 0; i < 3; ++i) p.Frame();
       },
       0, 0, 0, true, 0, 0, 0},
      {"play",
       [](Effect& e, Passes& p) {
         e.Play();
         for (int i = 0; i < 3; ++i) p.Frame();
       },
       10000, 3, 3, true, 10000, 3, 3},
      {"pause after two",
       [](Effect& e, Passes& p) {
         e.Play();
         p.Frame();
         p.Frame();
         e.Pause();
         p.Frame();
       },
       5000, 2, 3, true, 5000, 2, 3},
      {"delay while running shows it again",
       [](Effect& e, Passes& p) {
         e.Play();
         p.Frame();
         e.Delay(7000);
         p.Frame();
         p.Frame();
       },
       3000, 2, 2, true, 10000, 3, 3},
      {"speed one half",
       [](Effect& e, Passes& p) {
         e.SetSpeed(0.5f);
         e.Play();
         for (int i = 0; i < 3; ++i) p.Frame();
       },
       2500, 3, 3, true, 10000, 3, 3},  // the clock starts one unscaled frame back
      {"hidden at the next frame",
       [](Effect& e, Passes& p) {
         e.Play();
         p.Frame();
         e.SetVisible(false);
         EXPECT_TRUE(e.IsVisible());
         p.Frame();
       },
       5000, 2, 1, false, 5000, 2, 1},
      {"request end twice",
       [](Effect& e, Passes& p) {
         e.Play();
         p.Frame();
         p.Frame();
         e.RequestEnd(1);
         p.Frame();
         e.RequestEnd(1);
         p.Frame();
       },
       10000, 4, 4, true, 10000, 4, 4},
  };
  for (const Effect::Kind kind : {Effect::Kind::Full, Effect::Kind::Unconformable})
    for (const Case& c : cases) {
      const bool full = kind == Effect::Kind::Full;
      Effect* e = Effect::Create(*context, *data, nullptr, kind);
      ASSERT_NE(e, nullptr);
      updatedFrames = drawnFrames = 0;
      c.script(*e, *this);
      EXPECT_EQ(e->elapsed, full ? c.elapsed : c.elapsedU) << c.name << full;
      EXPECT_EQ(updatedFrames, full ? c.updated : c.updatedU) << c.name << full;
      EXPECT_EQ(drawnFrames, full ? c.drawn : c.drawnU) << c.name << full;
      EXPECT_EQ(e->IsVisible(), c.visible) << c.name << full;
      e->Kill();
      Frame();
    }
}

// An effect made from a leaf carries the leaf's controls at its root: the
// three default leaf controls, or a described list whose parameters the root
// controls receive (here a life of two frames).
TEST_F(Passes, EffectsFromLeaves) {
  auto data = Data(Tool::SampleEffect());
  std::string error;
  auto plain = Vek::Data::Leaf::Create(*context, *data, nullptr, &error);
  ASSERT_NE(plain, nullptr) << error;
  Effect* e = Effect::CreateForLeaf(*plain, nullptr, Effect::Kind::Full, &error);
  ASSERT_NE(e, nullptr) << error;
  EXPECT_EQ(e->BindReservedControls(), 3u);
  EXPECT_EQ(e->CountUnits(), 1u);  // the data's schedule still bears the children
  Vek::Data::LeafDescription description;
  description.controls.push_back({"Test/Param", -3, 2});
  auto described = Vek::Data::Leaf::Create(*context, *data, &description, &error);
  ASSERT_NE(described, nullptr) << error;
  Effect* timed = Effect::CreateForLeaf(*described, nullptr, Effect::Kind::Full, &error);
  ASSERT_NE(timed, nullptr) << error;
  ASSERT_NE(timed->LifeControl().module, nullptr);
  EXPECT_EQ(static_cast<const ProbeData*>(timed->LifeControl().data)->framesLeft, 2);
  Recorder r;
  timed->AddListener(&r);
  e->Play();
  timed->Play();
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(r.events, (std::vector<std::string>{"started", "ended"}));
  EXPECT_TRUE(timed->IsFinished());
  EXPECT_FALSE(e->IsFinished());
  context->DestroyAllEffects();
}

// A group reports its start on the first member start and its end once all
// members ended; Replay re-arms both.
TEST_F(Passes, GroupOfEffects) {
  auto life = Data(Tree({}, {}, true));
  auto endless = Data(Tree({}, {}));
  Recorder r;
  auto empty = std::make_unique<Vek::GroupEffect>(*context);
  EXPECT_TRUE(empty->IsFinished());
  EXPECT_FALSE(empty->IsVisible());
  EXPECT_EQ(Vek::GroupEffect::Create(*context, {}), nullptr);
  auto group = Vek::GroupEffect::Create(*context, {life, life});
  ASSERT_EQ(group->GetMemberCount(), 2u);
  group->AddListener(&r);
  group->SetVisible(true);
  EXPECT_TRUE(group->IsVisible());
  group->Play();
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_TRUE(group->IsFinished());
  EXPECT_EQ(r.events, (std::vector<std::string>{"started", "ended"}));
  group->Replay();
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_EQ(r.events, (std::vector<std::string>{"started", "ended", "started", "ended"}));
  // A member destroyed elsewhere leaves the group.
  auto mixed = Vek::GroupEffect::Create(*context, {life, endless});
  Effect* first = mixed->GetMember(0);
  first->Kill();
  Frame();
  EXPECT_EQ(mixed->GetMemberCount(), 1u);
  mixed->Play();
  Frame();
  EXPECT_TRUE(mixed->IsPlaying());
  EXPECT_FALSE(mixed->IsFinished());
  group.reset();
  mixed.reset();
  EXPECT_EQ(life->GetUseCount(), 0u);
  EXPECT_EQ(endless->GetUseCount(), 0u);
}

// One advance over several loop ends wraps the clock once and tells the
// controls of every loop; a child scheduled at a skipped frame is born with
// the missed ticks as its start offset.
TEST_F(Passes, ClocksOverSeveralLoopEndsAndMissedBirths) {
  Tool::UnitDescription looping = Unit(100000);
  looping.loopCount = 5;
  looping.loopLength = 10000;
  auto d = Tree({looping, Unit(50000)}, {{0, 1}, {7000, 2}});
  d.attributes[1].flags = 0x2;
  auto data = Data(d);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  e->Play();
  Frame(1);      // started: root clock 0
  Frame(35000);  // one advance over three loop ends
  Vek::Unit::UnitNode* unit = e->Root()->Children()[0];
  EXPECT_EQ(unit->clock, 5000);
  EXPECT_EQ(unit->loopIndex, 3u);
  EXPECT_EQ(static_cast<const ProbeData*>(unit->ControlAt(0)->Data())->loops, 1);
  ASSERT_EQ(e->Root()->Children().size(), 2u);
  Vek::Unit::UnitNode* late = e->Root()->Children()[1];
  EXPECT_EQ(late->clock, 35000 - 7000);  // born with the 28000 missed ticks
  Frame(30000);                          // past the fifth loop: the clock runs on
  EXPECT_EQ(unit->loopIndex, 5u);
  EXPECT_EQ(unit->clock, 5000 + 30000 - 0);
}

// Time scales by the attribute's mode: random within [L / (L + E), 1],
// exactly 1.0 for an extension of 0, inherited from the ancestor the
// distance names; scaled frames are truncated.
TEST_F(Passes, UnitTimeScales) {
  constexpr std::uint8_t kRandom = 2;     // record mode 2: random
  constexpr std::uint8_t kInherited = 1;  // record mode 1: inherited
  auto d = Tree({Unit(30000), Unit(30000), Unit(30000)}, {{0, 1}, {0, 2}});
  d.units[2].children = {{0, 3}};  // under the random unit
  d.attributes[1].mode = kRandom;
  d.attributes[1].randomExtension = 0;
  d.attributes[2].mode = kRandom;
  d.attributes[2].randomExtension = 30000;
  d.attributes[3].mode = kInherited;
  d.attributes[3].inheritance = 1;
  auto data = Data(d);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  const auto& children = e->Root()->Children();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0]->timeScale, 1.0f);
  EXPECT_EQ(children[0]->flags & Vek::Unit::UnitFlags::kTimeScaled, 0u);
  const Vek::Unit::UnitNode* random = children[1];
  EXPECT_GE(random->timeScale, 0.5f);
  EXPECT_LE(random->timeScale, 1.0f);
  e->Play();
  Frame();  // the random unit starts and bears its child
  ASSERT_EQ(random->Children().size(), 1u);
  EXPECT_EQ(random->Children()[0]->timeScale, random->timeScale);
  if (random->timeScale != 1.0f) {
    EXPECT_NE(random->flags & Vek::Unit::UnitFlags::kTimeScaled, 0u);
    EXPECT_EQ(random->ScaleFrames(7777),
              static_cast<std::int64_t>(static_cast<double>(random->timeScale) * 7777.0));
  }
}

// A unit's players follow its clock: one advance over three loop ends gives
// the curve value of many small steps (run to the loop end, restart, whole
// loops, remainder from the loop start). The curve is Linear Float32 with one
// key (value 0, slope 1 per curve time unit of 5000 ticks); a loop restart
// carries its value on, so it is the ticks advanced over 5000.
TEST_F(Passes, PlayersAdvanceLoopByLoop) {
  constexpr std::uint16_t kLinearFloat = 0x11;
  Tool::UnitDescription looping = Unit(100000);
  looping.loopCount = 5;
  looping.loopLength = 10000;
  Tool::PlayerDescription player;
  player.typeCode = kLinearFloat;
  Tool::CurveDescription curve;
  const float key[2] = {0.0f, 1.0f};
  curve.keys.resize(sizeof key);
  std::memcpy(curve.keys.data(), key, sizeof key);
  curve.times = {0};
  player.curves.push_back(curve);
  looping.playersA.push_back(player);
  auto d = Tree({looping}, {{0, 1}});
  d.attributes[1].flags = 0x2;
  auto data = Data(d);
  auto value = [](Effect* e) {
    float v = 0.0f;
    std::memcpy(&v, e->Root()->Children()[0]->PlayerA(0)->Curve(0)->Data(), sizeof v);
    return v;
  };
  struct Case {
    const char* name;
    std::vector<std::int64_t> frames;
    float expected;
  };
  const Case cases[] = {
      {"one jump over three loop ends", {35000}, 7.0f},
      {"seven steps", {5000, 5000, 5000, 5000, 5000, 5000, 5000}, 7.0f},
      {"uneven steps", {12000, 3000, 20000}, 7.0f},
      {"inside the first loop", {7500}, 1.5f},
      {"onto a loop end", {20000}, 4.0f},
  };
  for (const Case& c : cases) {
    Effect* e = Make(*data);
    ASSERT_NE(e, nullptr);
    e->Play();
    Frame(1);  // started: unit clock 0
    for (std::int64_t f : c.frames) Frame(f);
    EXPECT_NEAR(value(e), c.expected, 1e-5) << c.name;
    EXPECT_EQ(e->Root()->Children()[0]->loopIndex,
              c.expected >= 2.0f ? static_cast<std::uint32_t>(c.expected / 2.0f) : 0u)
        << c.name;
    e->Kill();
    Frame(1);
  }
}

// Curves drive the value controls through their value slots: a position
// along a line, a uniform scale from one float, a colour varied once by a
// random curve; the matrix root builds its world matrix from the linked
// position and scale each frame.
TEST_F(Passes, CurvesDriveValueControls) {
  namespace Controls = VC::Controls;
  auto d = Tree({Unit(1000000, {2, 3, 4, 5})}, {{0, 1}});
  d.controls.push_back(Control(Controls::kPosition3DRootPath));
  d.controls.push_back(Control(Controls::kScale3DRootPath));
  d.controls.push_back(Control(Controls::kColorRGBARootPath));
  Tool::ControlDescription matrix = Control(Controls::kMatrixRootPath);
  matrix.links = {{CodeForm::Control, 1, 0, "", 0, false},
                  {CodeForm::Module, 0, 0, Controls::kAngle3DRootPath, 0, false},
                  {CodeForm::Control, 1, 1, "", 0, false},
                  {CodeForm::Module, 0, 0, Controls::kAbstractMatrix3DPath, 0, false}};
  d.controls.push_back(matrix);
  d.controls[2].valueSlots = {{0, 0, Vek::Data::kNoRandomPlayer, 0, 0, 0, 0, 0}};
  d.controls[3].valueSlots = {{1, 0, Vek::Data::kNoRandomPlayer, 0, 0, 0, 0, 0}};
  d.controls[4].valueSlots = {{2, 0, 0, 0, 0, 0, 0, 0}};  // drawn once, signed
  Tool::UnitDescription& u = d.units[1];
  u.playersA = {Tool::LinearPlayer(false, {1, 2, 3}, {1, 0, -1}), Tool::LinearPlayer(false, {2}, {0.5f}),
                Tool::LinearPlayer(false, {0.5f, 0.5f, 0.5f, 1.0f}, {0, 0, 0, 0})};
  u.playersB = {Tool::LinearPlayer(true, {0.1f, 0.1f, 0.1f, 0.0f}, {0, 0, 0, 0})};
  auto data = Data(d);
  ASSERT_NE(data, nullptr);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  e->Play();
  Frame(1);  // started: unit clock 0
  Vek::Unit::UnitNode* unit = e->Root()->Children()[0];
  auto value = [&](std::uint32_t control) {
    return static_cast<const Controls::VectorValueData*>(unit->ControlAt(control)->Data())->value;
  };
  const YORB::Ulka::Engine::Math::Vector firstColour = value(2);
  for (int frame = 1; frame <= 4; ++frame) {
    Frame();
    const double t = frame;  // curve time: one per 5000 ticks
    const auto position = value(0);
    EXPECT_NEAR(position.x, 1.0 + t, 1e-5) << frame;
    EXPECT_NEAR(position.y, 2.0, 1e-5) << frame;
    EXPECT_NEAR(position.z, 3.0 - t, 1e-5) << frame;
    EXPECT_EQ(position.w, 1.0f) << frame;  // one past the curve's three components: kept
    const auto scale = value(1);
    EXPECT_NEAR(scale.x, 2.0 + 0.5 * t, 1e-5) << frame;
    EXPECT_EQ(scale.x, scale.y);
    EXPECT_EQ(scale.x, scale.z);
    const auto colour = value(2);
    for (float c : {colour.x, colour.y, colour.z}) EXPECT_NEAR(c, 0.5, 0.1 + 1e-6) << frame;
    EXPECT_NEAR(colour.w, 1.0, 1e-6) << frame;  // no amplitude on alpha
    EXPECT_EQ(std::memcmp(&colour, &firstColour, sizeof colour), 0) << "drawn once: " << frame;
    const auto& world = static_cast<const Controls::MatrixRootData*>(unit->ControlAt(3)->Data())->world;
    EXPECT_NEAR(world.m[3][0], position.x, 1e-5) << frame;
    EXPECT_NEAR(world.m[3][2], position.z, 1e-5) << frame;
    EXPECT_NEAR(world.m[0][0], scale.x, 1e-5) << frame;
  }
  EXPECT_NE(firstColour.x, 0.5f) << "the random curve varies the colour";
}

// An emitter that records the time of each birth it is handed (ticks before
// the end of the step) and refuses births once `refuseAfter` were taken.
struct BirthLog {
  std::vector<float> times;
  int refuseAfter = 1 << 30;
};
BirthLog gBirths;

VC::ControlModuleDescriptor EmitterModule() {
  VC::ControlModuleDescriptor d = ProbeModule("Test/Emitter", 0);
  d.flags = VC::kModuleFlagGenesis;
  d.functions.deferredBirth = [](void*, void*, float frames, bool) {
    if (static_cast<int>(gBirths.times.size()) >= gBirths.refuseAfter) return false;
    gBirths.times.push_back(frames);
    return true;
  };
  return d;
}

// A genesis curve of the locked pass: v + s t births by curve time t.
Tool::PlayerDescription GenesisPlayer(float v, float s) {
  Tool::PlayerDescription p;
  p.typeCode = 0x15;  // standard linear genesis
  p.passFlags = 0x8;
  const auto* type = Vek::Graph::FindGraphType(false, p.typeCode);
  Tool::CurveDescription c;
  c.keys.assign(type->keyStride, 0);
  std::memcpy(c.keys.data(), &v, sizeof v);
  std::memcpy(c.keys.data() + 4, &s, sizeof s);
  c.times = {0};
  p.curves.push_back(c);
  return p;
}

// Births a genesis curve asks for reach the control its value slot binds,
// each with its time inside the step, frame after frame; a refused birth
// fails the effect's update and drops the births still queued.
TEST_F(Passes, GenesisCurvesGiveDeferredBirths) {
  static const VC::ControlModuleDescriptor kEmitter[] = {EmitterModule()};
  context->SetControlModules_(kEmitter, 1);
  auto d = Tree({Unit(1000000, {2})}, {{0, 1}});
  d.controls.push_back(Control("Test/Emitter"));
  d.controls[2].valueSlots = {{0, 0, Vek::Data::kNoRandomPlayer, 0, 0, 0, 0, 0}};
  d.units[1].playersA = {GenesisPlayer(0.0f, 2.0f)};  // two births a frame
  auto data = Data(d);
  ASSERT_NE(data, nullptr);
  gBirths = {};
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  e->Play();
  Frame(1);
  for (int i = 0; i < 4; ++i) Frame();
  // Births at curve times k / 2; each is handed its age at the end of the
  // step it was asked in: (frame end - k / 2) * 5000 ticks.
  std::vector<float> expected;
  for (int k = 1; k <= 8; ++k) {
    const double frameEnd = (k + 1) / 2;
    expected.push_back(static_cast<float>((frameEnd - k / 2.0) * kFrame));
  }
  EXPECT_EQ(gBirths.times, expected);
  e->Kill();
  Frame(1);
  // A refused birth drops the births still queued in that step; the effect
  // runs on and asks again the next step.
  gBirths = {};
  gBirths.refuseAfter = 3;
  Effect* refusing = Make(*data);
  refusing->Play();
  Frame(1);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(gBirths.times, (std::vector<float>{2500.0f, 0.0f, 2500.0f}));
  EXPECT_NE(refusing->Root(), nullptr);
  EXPECT_EQ(context->GetGenesisManager().HasRequests(refusing->GenesisChains()), false);
  refusing->Kill();
  Frame(1);
  // Curves from files that climb without bound or are no number ask for a
  // bounded number of births a step (the ring buffer keeps the last 4096).
  for (const float slope :
       {1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    auto steep = Tree({Unit(1000000, {2})}, {{0, 1}});
    steep.controls.push_back(Control("Test/Emitter"));
    steep.controls[2].valueSlots = {{0, 0, Vek::Data::kNoRandomPlayer, 0, 0, 0, 0, 0}};
    steep.units[1].playersA = {GenesisPlayer(0.0f, slope)};
    Effect* s = Make(*Data(steep));
    ASSERT_NE(s, nullptr);
    gBirths = {};
    s->Play();
    Frame(1);
    Frame();
    EXPECT_LE(gBirths.times.size(), 4096u) << slope;
    s->Kill();
    Frame(1);
  }
}

// The image an effect's players read moved: every player of the tree follows
// by the displacement when the move names the effect's data (a move of other
// data leaves them), the births go on as before once the image is back, and
// each unit update leaves no spawn request behind. A unit's controls are
// finalised once, whoever asks first.
TEST_F(Passes, PlayersFollowAMovedImageAndControlsFinaliseOnce) {
  static const VC::ControlModuleDescriptor kEmitter[] = {EmitterModule()};
  context->SetControlModules_(kEmitter, 1);
  auto d = Tree({Unit(1000000, {2, 1})}, {{0, 1}});
  d.controls.push_back(Control("Test/Emitter"));
  d.controls[2].valueSlots = {{0, 0, Vek::Data::kNoRandomPlayer, 0, 0, 0, 0, 0}};
  d.units[1].playersA = {GenesisPlayer(0.0f, 2.0f)};
  auto data = Data(d);
  Vek::Data::Effect* other = Data(Tree({}, {}));
  gBirths = {};
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  e->Play();
  Frame(1);
  Frame();
  Vek::Unit::UnitNode* unit = e->Root()->Children()[0];
  const Vek::Graph::CurveHeader* curve = unit->PlayerA(0)->Curve(0);
  const std::byte* keys = curve->keys;
  const std::int32_t* times = curve->keyTimes;
  const struct {
    const char* name;
    const Vek::Data::Effect* definition;
    std::int32_t displacement;
    std::ptrdiff_t keysMoved;  // from the original image
  } moves[] = {
      {"moved away", data, 4096, 4096},
      {"other data moved", other, 64, 4096},
      {"moved back", data, -4096, 0},
  };
  for (const auto& m : moves) {
    e->OnDefinitionChanged(m.definition, m.displacement, false);
    EXPECT_EQ(curve->keys - keys, m.keysMoved) << m.name;
    EXPECT_EQ(reinterpret_cast<const std::byte*>(curve->keyTimes) - reinterpret_cast<const std::byte*>(times),
              m.keysMoved)
        << m.name;
  }
  Frame();
  Frame();
  EXPECT_EQ(gBirths.times.size(), 6u);
  EXPECT_FALSE(Vek::Graph::GenesisManager::HasRequests(e->GenesisChains()));

  const int before = gFinalised;
  unit->FinaliseControls(false);
  EXPECT_EQ(gFinalised - before, 2);
  EXPECT_TRUE(unit->DrawControls().empty());
  unit->FinaliseControls(false);
  e->Kill();
  Frame(1);
  EXPECT_EQ(gFinalised - before, 3);  // the root's life control only
}

std::atomic<int> gDrawPrepared{0};

// The debug draw: the data's box in white with the screen option or forced
// bounds, once more in yellow (debug bounds A, which wins) or green (B); the
// units whose control definitions ask for it prepare their drawing; an
// unconformable effect boxes itself only when forced and prepares nothing.
TEST_F(Passes, DebugDrawBoxesAndPreparesDrawing) {
  struct Drawer : Vek::IBoundsDrawer {
    void DrawBox(const YORB::Ulka::Engine::Math::Vector& min, const YORB::Ulka::Engine::Math::Vector& max,
                 const YORB::Ulka::Engine::Math::Matrix&,
                 const YORB::Ulka::Engine::Math::Vector& c) override {
      EXPECT_EQ(min.x, -2.0f);
      EXPECT_EQ(max.y, 3.0f);
      colours.push_back(c.x == 1.0f && c.y == 1.0f && c.z == 1.0f ? "white"
                        : c.x == 1.0f                             ? "yellow"
                                                                  : "green");
    }
    std::vector<std::string> colours;
  };
  static const VC::ControlModuleDescriptor kPreparing[] = {[] {
    VC::ControlModuleDescriptor d = ProbeModule("Test/Preparing", 0);
    d.functions.drawPrepare = [](void*, void*) { ++gDrawPrepared; };
    return d;
  }()};
  context->SetControlModules_(kPreparing, 1);
  const struct {
    const char* name;
    Effect::Kind kind;
    std::uint8_t option;
    bool force;
    std::uint32_t debugBits;
    std::vector<std::string> colours;
    int prepared;
  } cases[] = {
      {"plain", Effect::Kind::Full, 0, false, 0, {}, 1},
      {"screen option", Effect::Kind::Full, 1, false, 0, {"white"}, 1},
      {"forced", Effect::Kind::Full, 0, true, 0, {"white"}, 1},
      {"debug bounds B", Effect::Kind::Full, 0, false, Vek::EffectState::kDebugBoundsB, {"green"}, 1},
      {"debug bounds A and B",
       Effect::Kind::Full,
       1,
       false,
       Vek::EffectState::kDebugBoundsA | Vek::EffectState::kDebugBoundsB,
       {"white", "yellow"},
       1},
      {"unconformable", Effect::Kind::Unconformable, 1, false, Vek::EffectState::kDebugBoundsA, {}, 0},
      {"unconformable forced", Effect::Kind::Unconformable, 0, true, 0, {"white"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = Tree({Unit(100000, {2})}, {{0, 1}});
    Tool::ControlDescription preparing = Control("Test/Preparing");
    preparing.definitionFlags = 0x2;  // always prepare drawing
    d.controls.push_back(preparing);
    d.option = c.option;
    d.boxMin = {-2.0f, -3.0f, -4.0f, 1.0f};
    d.boxMax = {2.0f, 3.0f, 4.0f, 1.0f};
    auto* data = Data(d);
    std::string error;
    Effect* e = Effect::Create(*context, *data, nullptr, c.kind, &error);
    ASSERT_NE(e, nullptr) << error;
    e->Play();
    Frame();
    e->SetState(c.debugBits);
    Drawer drawer;
    gDrawPrepared = 0;
    e->Draw(&drawer, c.force);
    EXPECT_EQ(drawer.colours, c.colours);
    EXPECT_EQ(gDrawPrepared.load(), c.prepared);
    e->Kill();
    Frame();
  }
}

// The debug state's selection makes a unit's controls prepare their drawing
// though their definitions do not ask: the selected control only, or every
// control of the selected unit.
TEST_F(Passes, TheDebugSelectionPreparesDrawing) {
  struct Hooks final : Vek::IDebugHooks {
    void Update(std::int64_t) override {}
    void EndOfFrame() override {}
    bool Wants3D() const override { return false; }
    void Draw3D() override {}
    Vek::IBoundsDrawer* GetBoundsDrawer() override { return nullptr; }
    bool ForcesBounds() const override { return false; }
    void Draw2D() override {}
    bool SelectsForDrawing(const Vek::Control::ControlNode& node) const override {
      return selectAll || &node == selected;
    }
    const Vek::Control::ControlNode* selected = nullptr;
    bool selectAll = false;
  };
  static const VC::ControlModuleDescriptor kPreparing[] = {[] {
    VC::ControlModuleDescriptor d = ProbeModule("Test/Preparing", 0);
    d.functions.drawPrepare = [](void*, void*) { ++gDrawPrepared; };
    return d;
  }()};
  context->SetControlModules_(kPreparing, 1);
  auto d = Tree({Unit(100000, {2, 3})}, {{0, 1}});
  d.controls.push_back(Control("Test/Preparing"));  // asks for nothing
  d.controls.push_back(Control("Test/Preparing"));
  auto* data = Data(d);
  std::string error;
  Effect* e = Effect::Create(*context, *data, nullptr, Effect::Kind::Full, &error);
  ASSERT_NE(e, nullptr) << error;
  e->Play();
  Frame();
  Hooks hooks;
  context->GetManager()->SetDebugHooks(&hooks);
  const Vek::Control::ControlNode* first = nullptr;
  for (Vek::Unit::UnitNode* unit : e->UnitsIn(Vek::UnitList::All)) {
    for (std::uint32_t i = 0; first == nullptr && i < unit->ControlCount(); ++i) {
      const Vek::Control::ControlNode* node = unit->ControlAt(i);
      if (std::string(node->Module()->classPath) == "Test/Preparing") first = node;
    }
  }
  ASSERT_NE(first, nullptr);
  const struct {
    const char* name;
    const Vek::Control::ControlNode* selected;
    bool selectAll;
    int prepared;
  } cases[] = {
      {"NothingSelected", nullptr, false, 0},
      {"OneControlSelected", first, false, 1},
      {"TheWholeUnitSelected", nullptr, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hooks.selected = c.selected;
    hooks.selectAll = c.selectAll;
    gDrawPrepared = 0;
    e->Draw(nullptr, false);
    EXPECT_EQ(gDrawPrepared.load(), c.prepared);
  }
  context->GetManager()->SetDebugHooks(nullptr);
  e->Kill();
  Frame();
}

std::vector<std::pair<std::int32_t, std::int32_t>> gEvents;  // {number, value}

VC::ControlModuleDescriptor EventModule() {
  VC::ControlModuleDescriptor d = ProbeModule("Test/Events", 0);
  d.eventMask = 0x7;
  d.functions.event = [](void*, void*, const void* record) {
    const auto* e = static_cast<const VC::EffectEvent*>(record);
    gEvents.emplace_back(e->number, e->value);
  };
  return d;
}

struct CapableActor : Vek::BaseActor {
  bool HasCapability(std::int32_t k) const override { return k == 1; }
  std::int32_t GetDrawValueA() const override { return 42; }
};

// Actor slots and the effect events the controls hear: a slot beyond the
// count is refused; setting and clearing actors sends event 0 (slot 0 also
// gives the capabilities and draw value); an actor going away leaves its
// slots; a changed definition sends event 1 with its value; a destroyed
// effect leaves no listener behind on its actors.
TEST_F(Passes, ActorSlotsAndEffectEvents) {
  static const VC::ControlModuleDescriptor kEvents[] = {EventModule()};
  context->SetControlModules_(kEvents, 1);
  auto d = Tree({Unit(1000000, {2})}, {{0, 1}});
  d.controls.push_back(Control("Test/Events"));
  auto data = Data(d);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  using Events = std::vector<std::pair<std::int32_t, std::int32_t>>;
  gEvents.clear();
  Vek::BaseActor plain;
  auto* capable = new (YORB::Ulka::Engine::Vfx::Common::Memory::kVfxCategoryVek) CapableActor();
  EXPECT_FALSE(e->SetActorSlot(0, &plain, true));  // no slots yet
  EXPECT_EQ(gEvents, Events{});
  EXPECT_TRUE(e->SetActorAt(1, &plain));
  EXPECT_EQ(e->GetActorSlotCount(), 2u);
  EXPECT_EQ(plain.GetListenerCount(), 1u);
  EXPECT_TRUE(e->SetActorAt(0, capable));
  EXPECT_EQ(e->GetPrimaryActor(), capable);
  EXPECT_EQ(e->actorCapabilities, 0x2);
  EXPECT_EQ(e->drawValueA, 42);
  EXPECT_EQ(gEvents, (Events{{0, 0}, {0, 0}}));
  e->SetDrawValueB(9);
  delete capable;  // goes away: leaves slot 0
  EXPECT_EQ(e->GetPrimaryActor(), nullptr);
  EXPECT_EQ(e->actorCapabilities, 0);
  EXPECT_EQ(e->drawValueA, 0);
  EXPECT_EQ(e->drawValueB, 0);
  EXPECT_EQ(gEvents.size(), 3u);
  e->OnDefinitionChanged(data, 7, false);
  Vek::Data::Effect* other = Data(Tree({}, {}));
  e->OnDefinitionChanged(other, 8, false);
  EXPECT_EQ(gEvents.back(), (std::pair<std::int32_t, std::int32_t>{1, 7}));
  EXPECT_EQ(gEvents.size(), 4u);
  e->Kill(true);
  Frame(1);  // deleted at the settle
  EXPECT_EQ(plain.GetListenerCount(), 0u);
}

// BeyondLife: an effect that culls is past the part of its life that must
// run once `elapsed` exceeds its data's longest endless loop plus the last
// birth of the first unit (here 30000 + 20000). Only effects on a draw layer
// then skip their frames, and never while they are ending.
TEST_F(Passes, BeyondLifeLetsLayeredEffectsSkip) {
  Tool::UnitDescription looping = Unit(1000000);
  looping.loopCount = 255;
  looping.loopLength = 30000;
  auto d = Tree({looping, Unit(1000000)}, {{0, 1}, {20000, 2}});
  d.attributes[1].flags = 0x2;  // the loop flag
  struct Case {
    const char* name;
    std::uint8_t layerKind;
    std::int64_t elapsed;
    bool ending;
    bool beyond;
    bool skip;
  };
  const Case cases[] = {
      {"at the extra life", 1, 50000, false, false, false},
      {"one tick past it", 1, 50001, false, true, true},
      {"past it, on no layer", 0, 50001, false, true, false},
      {"past it, ending", 2, 50001, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d.layerKind = c.layerKind;
    Vek::Data::Effect* data = Data(d);
    ASSERT_EQ(data->lifeExtra, 50000);
    Effect* e = Make(*data);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->GetCullingObject(), nullptr);
    if (c.ending) e->SetState(State::kEnding);
    e->elapsed = c.elapsed;
    e->BeginFrame();
    EXPECT_EQ((e->FrameState() & State::kBeyondLife) != 0, c.beyond);
    EXPECT_EQ(e->State() & State::kBeyondLife, 0u);  // transient: the frame copy only
    e->alphaSum = 1.0f;                              // seen: only BeyondLife can ask for the skip
    e->DecideSkip();
    EXPECT_EQ((e->FrameState() & State::kSkipThisFrame) != 0, c.skip);
    e->BeginFrame();  // the next frame starts without the skip
    EXPECT_EQ(e->FrameState() & State::kSkipThisFrame, 0u);
  }
  // The context's root effect has no culling object: never beyond its life.
  auto* root = dynamic_cast<Effect*>(context->GetRootEffect());
  ASSERT_NE(root, nullptr);
  root->elapsed = std::numeric_limits<std::int32_t>::max();
  root->BeginFrame();
  EXPECT_EQ(root->FrameState() & State::kBeyondLife, 0u);
  context->DestroyAllEffects();
}

// A resolver that answers owner ids by the first id byte.
struct OwnerResolver final : YORB::Ulka::Engine::Vfx::IVfxObject::IEffectResolver {
  std::vector<std::string> asked;
  std::uint32_t ResolveAttachment(const std::uint8_t* id, std::int32_t) override {
    asked.emplace_back(reinterpret_cast<const char*>(id), 2);
    return id[0] == 'A' ? 7u : 0u;
  }
  std::int32_t GetEffectMemoryCategory() const override { return 97; }
  void* ResolverQuery3() const override { return nullptr; }
  std::int32_t ResolverQuery4() const override { return 128; }
  bool ResolverQuery5() const override { return false; }
};

// A factory that counts what it is asked and makes plain effects.
struct CountingFactory final : Vek::IEffectFactory {
  std::vector<std::int32_t> types;
  Vek::BaseUpdatableEffect* Create(std::int32_t type, const Vek::Data::BaseLeaf& leaf,
                                   YORB::Ulka::Engine::Vfx::IVfxObject::IEffectResolver* resolver,
                                   Vek::Control::ControlNode* creator) override {
    types.push_back(type);
    return Effect::CreateResolved(
        leaf, nullptr, type == kFull ? Effect::Kind::Full : Effect::Kind::Unconformable, resolver, creator);
  }
};

// Leaves make their effects through the context's effect factory (the
// effect kinds' own until an adapter replaces it): the kind the definition
// asks for, nothing for an unusable leaf or without a factory. A resolver
// gives the memory category and, through the context's actor finder, the
// actors of the slots whose ids it answers with an owner.
TEST_F(Passes, LeavesMakeEffectsThroughTheContextsFactory) {
  auto data = Data(Tool::SampleEffect());
  Vek::Data::LeafDescription description;
  description.actorIds = {{'A', '1'}, {}, {'B', '2'}, {'A', '3'}};
  std::string error;
  auto leaf = Vek::Data::Leaf::Create(*context, *data, &description, &error);
  ASSERT_NE(leaf, nullptr) << error;

  ASSERT_NE(context->GetEffectFactory(), nullptr);  // installed with the effect kinds
  auto* plain = dynamic_cast<Effect*>(leaf->CreateEffect(nullptr, nullptr));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetKind(), Effect::Kind::Full);
  EXPECT_EQ(plain->memoryCategory, Effect::kDefaultCategory);
  EXPECT_EQ(plain->GetActorSlotCount(), 4u);
  EXPECT_EQ(plain->GetPrimaryActor(), nullptr);

  auto counting = std::make_unique<CountingFactory>();
  CountingFactory* factory = counting.get();
  context->SetEffectFactory(std::move(counting));
  Vek::BaseActor actor;
  OwnerResolver resolver;
  // Without a finder the resolver is not asked; the category is its.
  auto* unfound = dynamic_cast<Effect*>(leaf->CreateEffect(nullptr, &resolver));
  ASSERT_NE(unfound, nullptr);
  EXPECT_EQ(unfound->memoryCategory, 97);
  EXPECT_TRUE(resolver.asked.empty());
  EXPECT_EQ(unfound->GetPrimaryActor(), nullptr);
  std::vector<std::uint32_t> looked;
  context->SetActorFinder([&](std::uint32_t owner) -> YORB::Ulka::Engine::Vfx::IVfxObject::IActor* {
    looked.push_back(owner);
    return owner == 7 ? &actor : nullptr;
  });
  auto* found = dynamic_cast<Effect*>(leaf->CreateEffect(nullptr, &resolver));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(factory->types, (std::vector<std::int32_t>{1, 1}));
  EXPECT_EQ(resolver.asked, (std::vector<std::string>{"A1", "B2", "A3"}));  // the slot without id is skipped
  EXPECT_EQ(looked, (std::vector<std::uint32_t>{7, 7}));                    // owner 0 names nobody
  EXPECT_EQ(found->GetPrimaryActor(), &actor);
  EXPECT_EQ(found->GetActorSlotCount(), 4u);
  EXPECT_EQ(actor.GetListenerCount(), 1u);  // one listener however many slots hold it

  leaf->SetUsable(false);
  EXPECT_EQ(leaf->CreateEffect(nullptr, &resolver), nullptr);
  EXPECT_EQ(factory->types.size(), 2u);
  leaf->SetUsable(true);
  context->SetEffectFactory(nullptr);
  EXPECT_EQ(leaf->CreateEffect(nullptr, nullptr), nullptr);
  context->DestroyAllEffects();
  EXPECT_EQ(actor.GetListenerCount(), 0u);
  context->SetActorFinder(nullptr);
}

// The kinds' creation functions: the kind each names, the parent given or
// the context's root, nothing for an unusable leaf.
TEST_F(Passes, CreationFunctionsByKindAndParent) {
  auto data = Data(Tool::SampleEffect());
  std::string error;
  auto leaf = Vek::Data::Leaf::Create(*context, *data, nullptr, &error);
  ASSERT_NE(leaf, nullptr) << error;
  Effect* parent = Make(*data);
  ASSERT_NE(parent, nullptr);
  using Make = Effect* (*)(Vek::BaseUpdatableEffect*, Vek::Control::ControlNode*, const Vek::Data::BaseLeaf&,
                           YORB::Ulka::Engine::Vfx::IVfxObject::IEffectResolver*);
  using MakeForLeaf = Effect* (*)(Vek::Control::ControlNode*, const Vek::Data::BaseLeaf&,
                                  YORB::Ulka::Engine::Vfx::IVfxObject::IEffectResolver*);
  const struct {
    const char* name;
    Make make;
    MakeForLeaf makeForLeaf;
    Effect::Kind kind;
  } cases[] = {
      {"full", Vek::CreateEffect, Vek::CreateEffectForLeaf, Effect::Kind::Full},
      {"unconformable", Vek::CreateUnconformableEffect, Vek::CreateUnconformableEffectForLeaf,
       Effect::Kind::Unconformable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Effect* under = c.make(parent, nullptr, *leaf, nullptr);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->GetKind(), c.kind);
    EXPECT_EQ(dynamic_cast<Vek::UnconformableEffect*>(under) != nullptr,
              c.kind == Effect::Kind::Unconformable);
    EXPECT_EQ(under->GetParent(), parent);
    EXPECT_EQ(under->GetSourceInfo(), static_cast<std::int32_t>(data->lifeLength));
    EXPECT_EQ(under->sharedValue, 1.0f);
    Effect* top = c.makeForLeaf(nullptr, *leaf, nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetKind(), c.kind);
    EXPECT_EQ(top->GetParent(), context->GetRootEffect());
    leaf->SetUsable(false);
    EXPECT_EQ(c.makeForLeaf(nullptr, *leaf, nullptr), nullptr);
    leaf->SetUsable(true);
  }
  context->DestroyAllEffects();
}

// Units join a list right after their nearest listed ancestor, so a subtree
// stays together with its newest branch first; active units link to their
// parents, and a unit leaving the active list hands its linked units to its
// own link parent.
TEST_F(Passes, UnitListsKeepSubtreesTogetherAndLinksMoveUp) {
  static const VC::ControlModuleDescriptor kEmitters[] = {EmitterModule()};
  context->SetControlModules_(kEmitters, 1);
  auto d = Tree({Unit(12000), Unit(100000), Unit(100000, {2})}, {{0, 1}, {0, 2}});
  d.controls.push_back(Control("Test/Emitter"));  // 2
  d.units[1].children = {{0, 3}};
  auto data = Data(d);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  e->Play();
  Frame();
  using Vek::UnitList;
  using Flags = std::uint32_t;
  namespace UF = Vek::Unit::UnitFlags;
  Vek::Unit::UnitNode* root = e->Root();
  ASSERT_EQ(root->ChildCount(), 2u);
  Vek::Unit::UnitNode* a = root->Children()[0];
  Vek::Unit::UnitNode* b = root->Children()[1];
  ASSERT_EQ(a->ChildCount(), 1u);
  Vek::Unit::UnitNode* a1 = a->Children()[0];
  using Units = std::vector<Vek::Unit::UnitNode*>;
  const struct {
    const char* name;
    UnitList list;
    Units units;
  } lists[] = {
      {"every unit", UnitList::All, {root, b, a, a1}},
      {"active", UnitList::Active, {b, a, a1}},
      {"genesis", UnitList::Genesis, {a1}},
      {"pending", UnitList::Pending, {}},
  };
  for (const auto& l : lists) EXPECT_EQ(e->UnitsIn(l.list), l.units) << l.name;
  const struct {
    const char* name;
    Vek::Unit::UnitNode* unit;
    Vek::Unit::UnitNode* linkParent;
    Units linked;
    Flags flags;  // of kNotRootChild | kLinkedBelowRoot
  } links[] = {
      {"root", root, nullptr, {a, b}, 0},
      {"first child", a, root, {a1}, 0},
      {"second child", b, root, {}, 0},
      {"grandchild", a1, a, {}, UF::kNotRootChild | UF::kLinkedBelowRoot},
  };
  for (const auto& l : links) {
    EXPECT_EQ(l.unit->linkParent, l.linkParent) << l.name;
    EXPECT_EQ(l.unit->linkedChildren, l.linked) << l.name;
    EXPECT_EQ(l.unit->flags & (UF::kNotRootChild | UF::kLinkedBelowRoot), l.flags) << l.name;
  }
  // The first child ends; its child lives on, linked to the root now.
  for (int i = 0; i < 3 && !a->IsEnded(); ++i) Frame();
  ASSERT_TRUE(a->IsEnded());
  ASSERT_EQ(a->ChildCount(), 1u);
  EXPECT_EQ(e->UnitsIn(UnitList::Active), (Units{b, a1}));
  EXPECT_EQ(e->UnitsIn(UnitList::Genesis), (Units{a1}));
  EXPECT_EQ(a1->linkParent, root);
  EXPECT_EQ(root->linkedChildren, (Units{b, a1}));
  EXPECT_TRUE(a->linkedChildren.empty());
  EXPECT_EQ(a->linkParent, nullptr);
  // The ended unit followed a direct child of the root: the unit after it
  // counts as one from now on.
  EXPECT_EQ(a1->flags & (UF::kNotRootChild | UF::kLinkedBelowRoot), 0u);
  EXPECT_TRUE(e->HasGenesisNodes());
  e->Kill();
  Frame();
}

// Tree lookups: index references resolve through the effect data to a
// control definition and are searched like one (out-of-range parts name
// nothing); units are found by their entry, ancestry is strict.
TEST_F(Passes, TreeLookupsByIndexEntryAndAncestry) {
  Effect* e = Make(*Data(Tool::SampleEffect()));
  ASSERT_NE(e, nullptr);
  e->Play();
  Frame();
  Vek::Unit::UnitNode* root = e->Root();
  ASSERT_NE(root, nullptr);
  ASSERT_FALSE(root->Children().empty());
  Vek::Unit::UnitNode* looping = root->Children()[0];
  ASSERT_EQ(looping->ControlCount(), 1u);
  const struct {
    const char* name;
    std::int32_t index;
    const Vek::Data::ControlDefinition* definition;  // null: nothing found
  } cases[] = {
      {"root unit, first control", 0x00000000, &root->ControlAt(0)->Definition()},
      {"root unit, second control", 0x00000001, &root->ControlAt(1)->Definition()},
      {"second unit, its only control", 0x00010000, &looping->ControlAt(0)->Definition()},
      {"a control the unit does not list", 0x00010001, nullptr},
      {"a unit the data does not have", 0x00070000, nullptr},
      {"a negative reference", -1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Vek::Control::ControlNode* found = e->FindControlByIndex(c.index);
    if (c.definition == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(&found->Definition(), c.definition);
    }
  }
  EXPECT_EQ(root->IndexOfControl(root->ControlAt(1)), 1);
  EXPECT_EQ(root->IndexOfControl(looping->ControlAt(0)), -1);  // another unit's
  EXPECT_EQ(root->IndexOfControl(nullptr), -1);
  EXPECT_EQ(looping->FindControlAmongOwn(&root->ControlAt(0)->Definition()), nullptr);
  EXPECT_EQ(root->FindControlAmongOwn(&root->ControlAt(0)->Definition()), root->ControlAt(0));

  EXPECT_EQ(root->FindUnitByDefinition(&looping->Entry(), true), looping);
  EXPECT_EQ(root->FindUnitByDefinition(&looping->Entry(), false), nullptr);
  EXPECT_EQ(root->FindUnitByDefinition(&root->Entry(), false), root);
  EXPECT_TRUE(root->IsAncestorOf(looping));
  EXPECT_FALSE(looping->IsAncestorOf(root));
  EXPECT_FALSE(root->IsAncestorOf(root));
  EXPECT_FALSE(root->IsAncestorOf(nullptr));
  EXPECT_TRUE(root->HasChildren());
  EXPECT_EQ(root->ChildCount(), static_cast<std::uint32_t>(root->Children().size()));
  EXPECT_FALSE(looping->HasChildren());

  // Units built by record unit; the listed ancestor is the nearest one in
  // the list, else the root.
  Vek::Unit::BuildError error = Vek::Unit::BuildError::OutOfMemory;
  EXPECT_EQ(Vek::Unit::UnitNode::BuildUnitFor(*e, root, 9, 0, &error), nullptr);
  EXPECT_EQ(error, Vek::Unit::BuildError::None);
  const std::uint32_t before = root->ChildCount();
  Vek::Unit::UnitNode* built = Vek::Unit::UnitNode::BuildUnitFor(*e, looping, 2, 0, &error);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->RecordUnit(), 2u);
  EXPECT_EQ(built->GetParent(), looping);
  EXPECT_TRUE(root->IsAncestorOf(built));
  ASSERT_TRUE(e->IsUnitInList(Vek::UnitList::Active, looping));
  EXPECT_EQ(e->FindListedAncestor(Vek::UnitList::Active, built), looping);
  EXPECT_EQ(e->FindListedAncestor(Vek::UnitList::Active, looping), root);  // the root is in no list
  EXPECT_EQ(e->FindListedAncestor(Vek::UnitList::Active, root), nullptr);
  Vek::Unit::UnitNode::DestroyUnit(built);
  EXPECT_FALSE(looping->HasChildren());
  EXPECT_EQ(root->ChildCount(), before);
}

// The visibility operations: set changes both masks and commits, a request
// commits at once only for the life and end bits; the debug pages' life
// value; BeyondLife cleared unless kept; auto replay in either copy.
TEST_F(Passes, VisibilityBitsBeyondLifeAndAutoReplay) {
  Effect* e = Make(*Data(Tool::SampleEffect()));
  ASSERT_NE(e, nullptr);
  e->Play();
  Frame();
  ASSERT_EQ(e->CommittedVisibility(), 0u);
  EXPECT_EQ(e->LifeVisibilityValue(), 1u);
  e->SetVisibilityBits(true, Vek::VisibilityMask::kLife);
  EXPECT_EQ(e->CommittedVisibility(), Vek::VisibilityMask::kLife);
  EXPECT_EQ(e->LifeVisibilityValue(), 0u);
  e->SetVisibilityBits(false, Vek::VisibilityMask::kLife);
  EXPECT_EQ(e->CommittedVisibility(), 0u);
  // A hide request waits for the frame's commit...
  e->RequestVisibilityBits(true, Vek::VisibilityMask::kHidden);
  EXPECT_EQ(e->CommittedVisibility(), 0u);
  EXPECT_EQ(e->requestedVisibleMask, Vek::VisibilityMask::kHidden);
  // ...a life request commits at once, with what was requested before.
  e->RequestVisibilityBits(true, Vek::VisibilityMask::kLife);
  EXPECT_EQ(e->CommittedVisibility(), Vek::VisibilityMask::kHidden | Vek::VisibilityMask::kLife);
  e->RequestVisibilityBits(false, Vek::VisibilityMask::kHidden | Vek::VisibilityMask::kEnd);
  EXPECT_EQ(e->CommittedVisibility(), Vek::VisibilityMask::kLife);

  e->SetFrameState(e->FrameState() | Vek::EffectState::kBeyondLife);
  e->ClearBeyondLife(true);
  EXPECT_NE(e->FrameState() & Vek::EffectState::kBeyondLife, 0u);
  e->ClearBeyondLife(false);
  EXPECT_EQ(e->FrameState() & Vek::EffectState::kBeyondLife, 0u);

  EXPECT_FALSE(e->IsAutoReplay());
  e->SetAutoReplay(true);
  EXPECT_TRUE(e->IsAutoReplay());
  e->SetAutoReplay(false);
  EXPECT_FALSE(e->IsAutoReplay());
  EXPECT_FALSE(e->IsGroup());
}

// Group effects through the factory: one member per usable leaf, made by
// the context's factory with the resolver (slots filled through the
// finder); the context lists and counts the group, deletes it once killed at
// the settle pass, and never deletes a group another owner made.
TEST_F(Passes, GroupsOfLeavesAreMadeThroughTheFactoryAndOwnedByTheContext) {
  auto data = Data(Tool::SampleEffect());
  Vek::Data::LeafDescription description;
  description.actorIds = {{'A', '1'}};
  std::string error;
  auto first = Vek::Data::Leaf::Create(*context, *data, &description, &error);
  auto second = Vek::Data::Leaf::Create(*context, *data, &description, &error);
  auto unusable = Vek::Data::Leaf::Create(*context, *data, &description, &error);
  ASSERT_NE(unusable, nullptr) << error;
  unusable->SetUsable(false);
  auto counting = std::make_unique<CountingFactory>();
  CountingFactory* factory = counting.get();
  context->SetEffectFactory(std::move(counting));
  EXPECT_EQ(context->CreateGroupEffect(nullptr, 0, nullptr), nullptr);
  EXPECT_TRUE(factory->types.empty());
  // A factory that makes no groups makes none.
  const Vek::Data::BaseLeaf* leaves[] = {first.get(), unusable.get(), second.get()};
  EXPECT_EQ(Vek::GroupEffect::CreateForLeaves(leaves, 3, nullptr), nullptr);
  context->SetEffectFactory(nullptr);
  Effect::Install(*context);  // the effect kinds' own factory again

  Vek::BaseActor actor;
  OwnerResolver resolver;
  context->SetActorFinder([&](std::uint32_t owner) -> YORB::Ulka::Engine::Vfx::IVfxObject::IActor* {
    return owner == 7 ? &actor : nullptr;
  });
  const std::uint32_t before = context->GetLiveEffectCount();
  Vek::GroupEffect* group = Vek::GroupEffect::CreateForLeaves(leaves, 3, &resolver);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetMemberCount(), 2u);  // the unusable leaf is skipped
  for (std::size_t i = 0; i < group->GetMemberCount(); ++i) {
    EXPECT_EQ(group->GetMember(i)->GetPrimaryActor(), &actor);
    EXPECT_EQ(group->GetMember(i)->memoryCategory, 97);
    EXPECT_EQ(group->GetMember(i)->groupMemberships, 1u);
  }
  EXPECT_EQ(context->GetGroupEffectCount(), 1u);
  EXPECT_TRUE(context->OwnsGroupEffect(group));
  // Members count through their group only.
  EXPECT_EQ(context->GetLiveEffectCount(), before + 1);

  // A group made by another owner is listed, counted and left to it.
  auto held = Vek::GroupEffect::Create(*context, {data});
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(context->GetGroupEffectCount(), 2u);
  EXPECT_FALSE(context->OwnsGroupEffect(held.get()));
  held->Kill();
  group->Play();
  Frame(5000);
  EXPECT_EQ(context->GetGroupEffectCount(), 2u);
  group->Kill();
  Frame(5000);
  EXPECT_EQ(context->GetGroupEffectCount(), 1u);
  EXPECT_EQ(context->GetGroupEffect(0), held.get());
  EXPECT_EQ(actor.GetListenerCount(), 0u);  // the members went with their group
  held.reset();
  EXPECT_EQ(context->GetGroupEffectCount(), 0u);
  EXPECT_EQ(context->GetLiveEffectCount(), before);

  // DestroyAllEffects takes the context's own groups too.
  ASSERT_NE(Vek::GroupEffect::CreateForLeaves(leaves, 3, nullptr), nullptr);
  EXPECT_EQ(context->GetGroupEffectCount(), 1u);
  context->DestroyAllEffects();
  EXPECT_EQ(context->GetGroupEffectCount(), 0u);
  context->SetActorFinder(nullptr);
}

// Leaf parameter merging: an instance's entry whose module merges and whose
// id its parent leaf lists takes the merged record (the parent's merged up
// its own chain); other entries keep their own values, and without storage
// nothing is merged. An effect of the instance gets the merged value.
TEST_F(Passes, LeafInstancesMergeTheirParametersWithTheParents) {
  auto data = Data(Tool::SampleEffect());
  static const std::int32_t kParent = 20;
  static const std::int32_t kOwn = 3;
  static const std::int32_t kGrandchild = 100;
  static const std::int32_t kUnmatched = 7;
  auto ref = [](const std::int32_t& v) { return reinterpret_cast<std::intptr_t>(&v); };
  Vek::Data::LeafDescription top;
  top.controls = {{"Test/Merge", -5, ref(kParent)}, {"Test/Param", -4, 11}};
  Vek::Data::LeafDescription middle;
  middle.controls = {
      {"Test/Param", -4, 12}, {"Test/Merge", -5, ref(kOwn)}, {"Test/Merge", -6, ref(kUnmatched)}};
  Vek::Data::LeafDescription bottom;
  bottom.controls = {{"Test/Merge", -5, ref(kGrandchild)}};
  std::string error;
  auto leaf = Vek::Data::Leaf::Create(*context, *data, &top, &error);
  ASSERT_NE(leaf, nullptr) << error;
  auto instance = Vek::Data::Leafins::Create(*leaf, middle, &error);
  ASSERT_NE(instance, nullptr) << error;
  auto nested = Vek::Data::Leafins::Create(*instance, bottom, &error);
  ASSERT_NE(nested, nullptr) << error;

  auto valueOf = [](const std::vector<Vek::Data::LeafParameter>& list, std::int16_t id) {
    for (const auto& p : list)
      if (p.id == id) return p.value;
    return std::intptr_t{0};
  };
  auto recordOf = [&](const std::vector<Vek::Data::LeafParameter>& list, std::int16_t id) {
    std::int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const void*>(valueOf(list, id)), sizeof v);
    return v;
  };
  std::vector<Vek::Data::LeafParameter> list;
  instance->GetParameters(list);
  EXPECT_EQ(valueOf(list, -5), ref(kOwn));  // no storage: no merge
  Vek::Data::LeafParameterStorage storage;
  instance->GetParameters(list, &storage);
  EXPECT_EQ(recordOf(list, -5), kParent + kOwn);
  EXPECT_EQ(valueOf(list, -6), ref(kUnmatched));  // the parent has no id -6
  EXPECT_EQ(valueOf(list, -4), 12);               // no merge function
  EXPECT_EQ(storage.used, 16u);
  Vek::Data::LeafParameterStorage nestedStorage;
  nested->GetParameters(list, &nestedStorage);
  EXPECT_EQ(recordOf(list, -5), kParent + kOwn + kGrandchild);
  leaf->GetParameters(list, &storage);
  EXPECT_EQ(valueOf(list, -5), ref(kParent));  // no parent: its own

  Effect* e = Effect::CreateForLeaf(*nested, nullptr, Effect::Kind::Full, &error);
  ASSERT_NE(e, nullptr) << error;
  ASSERT_NE(e->FindControl(-5), nullptr);
  EXPECT_EQ(static_cast<const ProbeData*>(e->FindControl(-5)->Data())->framesLeft,
            kParent + kOwn + kGrandchild);
  context->DestroyAllEffects();
}

// Child effects: kept by their parent (not by the root effect), found by the
// control that made them, destroyed by definition, and destroyed with their
// parent, grandchildren included, whether the parent is deleted directly or
// killed and deleted at the settle.
TEST_F(Passes, ChildEffectsGoWithTheirParent) {
  auto* a = Data(Tree({Unit(1000000)}, {{0, 1}}));
  auto* b = Data(Tree({}, {}));
  auto count = [&] {
    BaseUpdatableEffectList all(64);
    return context->GetEffects(all.data(), 64, 0);
  };
  const std::uint32_t base = count();
  Effect* parent = Make(*a);
  ASSERT_NE(parent, nullptr);
  EXPECT_TRUE(parent->ChildEffects().empty()) << "top-level effects are not the root's children";
  Vek::Control::ControlNode* maker = parent->Root()->Children()[0]->ControlAt(0);
  Effect* child = Effect::Create(*context, *a, parent);
  child->creator = maker;
  Effect* grandchild = Effect::Create(*context, *b, child);
  Effect* other = Effect::Create(*context, *b, parent);
  EXPECT_EQ(parent->ChildEffects(), (std::vector<Effect*>{child, other}));
  EXPECT_EQ(child->ChildEffects(), std::vector<Effect*>{grandchild});
  EXPECT_EQ(parent->FindChildEffectByCreator(maker), child);
  EXPECT_EQ(count(), base + 4);
  parent->DestroyChildEffectsWithDefinition(*b);  // `other` goes, the grandchild is not a direct child
  EXPECT_EQ(parent->ChildEffects(), std::vector<Effect*>{child});
  EXPECT_EQ(count(), base + 3);
  child->DestroyChildEffectsWithDefinition(*b);
  EXPECT_EQ(count(), base + 2);
  Effect::Create(*context, *b, child);
  parent->Play();
  Frame();
  parent->Kill();
  Frame();  // the settle deletes the parent with its child and grandchild
  EXPECT_EQ(count(), base);
  // A control finalised before its child effect: the child no longer names it.
  Effect* second = Make(*a);
  Effect* made = Effect::Create(*context, *b, second);
  made->creator = second->Root()->Children()[0]->ControlAt(0);
  second->ReleaseTree(true);
  EXPECT_EQ(made->creator, nullptr);
  delete second;
  EXPECT_EQ(count(), base);
}

// A parent with two children, driven through the parent only: each step
// names what both children must show afterwards (clock, playing, suspended,
// running). A child told something of its own keeps it until its parent
// changes again.
TEST_F(Passes, AParentsPlayPauseSuspendAndResumeReachItsTwoChildren) {
  auto* data = Data(Tree({}, {}));
  Effect* parent = Make(*data);
  ASSERT_NE(parent, nullptr);
  Effect* first = Effect::Create(*context, *data, parent);
  Effect* second = Effect::Create(*context, *data, parent);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  auto suspended = [](const Effect& e) { return (e.FrameState() & Vek::EffectState::kSuspended) != 0; };
  auto running = [](const Effect& e) { return e.IsListed(static_cast<int>(Vek::EffectList::Running)); };
  struct Step {
    const char* name;
    void (*act)(Effect&);
    int frames;
    std::int64_t elapsed;
    bool playing;
    bool suspended;
    bool running;
  };
  const Step steps[] = {
      {"made: waiting, not playing", [](Effect&) {}, 1, 0, false, false, false},
      {"play starts both", [](Effect& p) { p.Play(); }, 3, 10000, true, false, true},
      {"pause holds both clocks", [](Effect& p) { p.Pause(); }, 2, 10000, false, false, true},
      {"play again runs both on", [](Effect& p) { p.Play(); }, 1, 15000, true, false, true},
      {"suspend takes both out", [](Effect& p) { p.Suspend(); }, 2, 15000, true, true, false},
      {"resume brings both back", [](Effect& p) { p.Resume(); }, 2, 25000, true, false, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act(*parent);
    for (int i = 0; i < step.frames; ++i) Frame();
    for (Effect* child : {first, second}) {
      EXPECT_EQ(child->elapsed, step.elapsed);
      EXPECT_EQ(child->IsPlaying(), step.playing);
      EXPECT_EQ(suspended(*child), step.suspended);
      EXPECT_EQ(running(*child), step.running);
    }
    EXPECT_EQ(parent->elapsed, step.elapsed);
  }
  // A child paused on its own stays paused while its playing parent is told
  // to play; the parent's next pause and play take it along again.
  first->Pause();
  parent->Play();
  EXPECT_FALSE(first->IsPlaying());
  EXPECT_TRUE(second->IsPlaying());
  parent->Pause();
  parent->Play();
  EXPECT_TRUE(first->IsPlaying());
  // A killed child is left alone; its sibling still follows.
  second->Kill();
  parent->Pause();
  EXPECT_FALSE(first->IsPlaying());
  EXPECT_TRUE((second->State() & Vek::EffectState::kAlive) == 0);
  delete parent;
}

// The pre-roll an owner asks for (AddRemainingFrames) and its reset to
// what is left of the data's life, on live and killed effects; the
// context's construction pass runs what is added.
TEST_F(Passes, RemainingFramesAreAddedAndResetOnLiveEffectsOnly) {
  // The data's life: the last birth of the root's schedule, 40000 ticks.
  auto* timed = Data(Tree({Unit(1000000)}, {{0, 1}, {40000, 1}}));
  auto* untimed = Data(Tree({}, {}));
  struct Case {
    const char* name;
    Vek::Data::Effect* data;
    int framesBefore;
    bool kill;
    std::int64_t add;
    bool reset;
    std::int64_t remaining;
  };
  const Case cases[] = {
      {"added", untimed, 0, false, 12000, false, 12000},
      {"a negative count is taken as given", untimed, 0, false, -3000, false, -3000},
      {"reset: what is left of the life", timed, 3, false, 0, true, 40000 - 10000},
      {"reset past the life: none", timed, 10, false, 0, true, 0},
      {"reset without a life: none", untimed, 3, false, 9000, true, 0},
      {"killed: nothing added", untimed, 1, true, 12000, false, 0},
      {"killed: nothing reset", timed, 1, true, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Effect* e = Make(*c.data);
    ASSERT_NE(e, nullptr);
    e->Play();
    for (int i = 0; i < c.framesBefore; ++i) Frame();
    if (c.kill) e->Kill();
    if (c.add != 0) e->AddRemainingFrames(c.add);
    e->delayFrames = c.kill ? 0 : 500;
    if (c.reset) e->ResetRemainingFrames();
    EXPECT_EQ(e->remainingFrames, c.remaining);
    if (c.reset && !c.kill) EXPECT_EQ(e->delayFrames, 0);
    delete e;
  }
  // Added ticks run in the frame's construction pass: the clock is that far
  // ahead after one frame.
  Effect* e = Make(*untimed);
  e->Play();
  Frame();
  const std::int64_t before = e->elapsed;
  e->AddRemainingFrames(12000);
  Frame();
  EXPECT_EQ(e->elapsed, before + kFrame + 12000);
  EXPECT_EQ(e->remainingFrames, 0);
  delete e;
}

// A root control that asks for a pre-roll (code 6) and, with flag B (code
// 8), to be left without one.
template <int kPreroll, int kFlagB>
VC::ControlModuleDescriptor PrerollRootModule(const char* path) {
  VC::ControlModuleDescriptor d = ProbeModule(path, 0);
  d.functions.command = [](void*, VC::ControlCommand& c) -> std::intptr_t {
    if (c.code == 6) c.words[0].SetInt(kPreroll);
    if (c.code == 8) c.words[0].SetByte(kFlagB);
    return 0;
  };
  return d;
}

// The root control's pre-roll is taken when the effect first runs and is run
// by the late pre-roll in steps of at most one frame (12000 ticks: 5000,
// 5000, 2000), so the unit clocks are that far ahead; flag B keeps it off.
TEST_F(Passes, PrerollFromTheRootControl) {
  static const VC::ControlModuleDescriptor kRoots[] = {PrerollRootModule<12000, 0>("Test/PrerollRoot"),
                                                       PrerollRootModule<12000, 1>("Test/NoPrerollRoot")};
  context->SetControlModules_(kRoots, 2);
  struct Case {
    const char* root;
    std::int64_t clock;  // the child unit's clock after the first two frames
  };
  // The starting frame's tick counts against the pre-roll, as frames run
  // before the effect is seen do.
  const Case cases[] = {{"Test/PrerollRoot", kFrame + 12000 - 1}, {"Test/NoPrerollRoot", kFrame}};
  for (const Case& c : cases) {
    auto d = Tree({Unit(1000000)}, {{0, 1}});
    d.controls.push_back(Control(c.root, -2));
    d.units[0].controls = {0, 2};
    auto data = Data(d);
    Effect* e = Make(*data);
    ASSERT_NE(e, nullptr) << c.root;
    EXPECT_EQ(e->GetPrerollFrames(), 12000) << c.root;
    e->Play();
    Frame(1);
    Frame();
    EXPECT_EQ(e->Root()->Children()[0]->clock, c.clock) << c.root;
    EXPECT_EQ(e->remainingFrames, 0) << c.root;
    e->Kill();
    Frame(1);
  }
}

// A particle emitter fed by a genesis curve (two births a frame, each within
// the step): the count follows the curve and the life, and every particle's
// height and colour equal an explicit integration in double precision of the
// same motion (semi-implicit steps: its part of the birth step, then whole
// frames) and the colour keys at its life fraction.
TEST_F(Passes, ParticleEmitterFollowsItsCurveAndMotion) {
  namespace Controls = VC::Controls;
  Controls::ParticleEmitterBlock block;
  block.capacity = 64;
  block.lifeTicks = 20000.0f;  // four frames
  block.gravity[1] = -0.5f;
  block.speed = 1.0f;  // straight up (cone 0)
  block.color.count = 2;
  const float keys[2][5] = {{0.0f, 1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
  std::memcpy(block.color.key, keys, sizeof keys);
  auto d = Tree({Unit(1000000, {2})}, {{0, 1}});
  Tool::ControlDescription emitter = Control(Controls::kParticleEmitterPath);
  emitter.parameters.resize(sizeof block);
  std::memcpy(emitter.parameters.data(), &block, sizeof block);
  emitter.valueSlots = {{0, 0, Vek::Data::kNoRandomPlayer, 0, 0, 0, 0, 0}};
  d.controls.push_back(emitter);
  d.units[1].playersA = {GenesisPlayer(0.0f, 2.0f)};
  auto data = Data(d);
  ASSERT_NE(data, nullptr);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  e->Play();
  Frame(1);
  struct Model {
    double age, y, v;
  };
  std::vector<Model> model;
  for (int frame = 1; frame <= 7; ++frame) {
    Frame();
    // The frame's births (2500 and 0 ticks before its end), then its update.
    for (Model& m : model) {
      m.v += -0.5;
      m.y += m.v;
      m.age += kFrame;
    }
    for (double age : {2500.0, 0.0}) {
      Model m{age, 0.0, 1.0};
      const double dt = age / kFrame;
      m.v += -0.5 * dt;
      m.y += m.v * dt;
      model.push_back(m);
    }
    std::erase_if(model, [](const Model& m) { return m.age >= 20000.0; });
    const auto* node = e->Root()->Children()[0]->ControlAt(0);
    const auto& view = static_cast<const Controls::ParticleEmitterData*>(node->Data())->view;
    ASSERT_EQ(view.count, model.size()) << frame;
    std::vector<std::pair<double, double>> want;  // {y, red}
    for (const Model& m : model) want.emplace_back(m.y, 1.0 - m.age / 20000.0);
    std::vector<std::pair<double, double>> got;
    for (std::uint32_t i = 0; i < view.count; ++i)
      got.emplace_back(view.particles.position[1][i], view.particles.color[0][i]);
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got[i].first, want[i].first, 1e-5) << frame << " particle " << i;
      EXPECT_NEAR(got[i].second, want[i].second, 1e-5) << frame << " particle " << i;
    }
  }
  EXPECT_EQ(model.size(), 8u);  // two a frame for four frames of life
}

// The writer's fire: its particles reach the steady count of births a frame
// times frames of life, rise, and follow the swaying origin.
TEST_F(Passes, WrittenFireBurnsSteadily) {
  namespace Controls = VC::Controls;
  auto data = Data(Tool::SampleFireEffect(256, 4.0f, 10 * kFrame, 1 << 30));
  ASSERT_NE(data, nullptr);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  e->Play();
  for (int i = 0; i < 30; ++i) Frame();
  const auto* node = e->Root()->Children()[0]->ControlAt(2);
  const auto& emitter = *static_cast<const Controls::ParticleEmitterData*>(node->Data());
  EXPECT_EQ(emitter.view.count, 40u);
  EXPECT_EQ(
      emitter.origin,
      &static_cast<const Controls::MatrixRootData*>(e->Root()->Children()[0]->ControlAt(1)->Data())->world);
  EXPECT_EQ(node->unresolvedLinks, 0u);
  double meanY = 0.0;
  for (std::uint32_t i = 0; i < emitter.view.count; ++i) meanY += emitter.view.particles.position[1][i];
  EXPECT_GT(meanY / emitter.view.count, 0.1);
}

// After each update the emitter's unit has the box around its particles
// (each reaching half its size), computed here from the particles; the root
// unit, whose controls give no bounds, keeps the reset bounds.
TEST_F(Passes, EmitterUnitsBoundsHoldTheirParticles) {
  namespace Controls = VC::Controls;
  // Births within each step (before the update: no birth falls on a frame's
  // end at 1.37 a frame), from a sphere, in a cone.
  Controls::ParticleEmitterBlock block;
  block.capacity = 64;
  block.lifeTicks = 20000.0f;
  block.shape = 1;
  block.extent[0] = 0.3f;
  block.coneAngle = 0.6f;
  block.speed = 0.5f;
  block.gravity[1] = -0.2f;
  block.size.count = 2;
  const float sizes[2][5] = {{0.0f, 0.1f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.9f, 0.0f, 0.0f, 0.0f}};
  std::memcpy(block.size.key, sizes, sizeof sizes);
  auto d = Tree({Unit(1000000, {2})}, {{0, 1}});
  Tool::ControlDescription emitter = Control(Controls::kParticleEmitterPath);
  emitter.parameters.resize(sizeof block);
  std::memcpy(emitter.parameters.data(), &block, sizeof block);
  emitter.valueSlots = {{0, 0, Vek::Data::kNoRandomPlayer, 0, 0, 0, 0, 0}};
  d.controls.push_back(emitter);
  d.units[1].playersA = {GenesisPlayer(0.0f, 1.37f)};
  auto data = Data(d);
  ASSERT_NE(data, nullptr);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  e->Play();
  Frame(1);
  for (int frame = 0; frame < 12; ++frame) {
    Frame();
    const Vek::Unit::UnitNode* unit = e->Root()->Children()[0];
    const auto& view = static_cast<const Controls::ParticleEmitterData*>(unit->ControlAt(0)->Data())->view;
    ASSERT_GT(view.count, 0u) << frame;
    double lo[3], hi[3];
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::numeric_limits<double>::infinity();
      hi[c] = -lo[c];
    }
    for (std::uint32_t i = 0; i < view.count; ++i)
      for (int c = 0; c < 3; ++c) {
        const double p = view.particles.position[c][i], reach = 0.5 * view.particles.size[i];
        lo[c] = std::min(lo[c], p - reach);
        hi[c] = std::max(hi[c], p + reach);
      }
    const Vek::Graph::UnitBounds& b = unit->Bounds();
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(b.boxMin[c], lo[c], 1e-5) << "frame " << frame << " axis " << c;
      EXPECT_NEAR(b.boxMax[c], hi[c], 1e-5) << "frame " << frame << " axis " << c;
    }
    EXPECT_EQ(b.transform[3][0], 0.0f);
    EXPECT_EQ(e->Root()->Bounds().boxMin[0], -1000000.0f);
  }
}

// A billboard linked to an emitter: its draw preparation gives four
// vertices a particle, facing the camera it was given, coloured by the
// particle's colour times the tint its value slot follows (a linear curve of
// four components), with the blend, atlas and texture of its parameter
// block; the quad's corners average to the particle's position.
TEST_F(Passes, BillboardDrawsTheEmittersParticlesTinted) {
  namespace Controls = VC::Controls;
  Controls::ParticleEmitterBlock block;
  block.capacity = 64;
  block.lifeTicks = 20000.0f;
  block.speed = 0.5f;
  block.coneAngle = 0.4f;
  Controls::BillboardBlock look;
  look.atlasColumns = 2;
  look.atlasRows = 2;
  look.blend = 1;
  auto d = Tree({Unit(1000000, {2, 3})}, {{0, 1}});
  Tool::ControlDescription emitter = Control(Controls::kParticleEmitterPath);
  emitter.parameters.resize(sizeof block);
  std::memcpy(emitter.parameters.data(), &block, sizeof block);
  emitter.valueSlots = {{0, 0, Vek::Data::kNoRandomPlayer, 0, 0, 0, 0, 0}};
  Tool::ControlDescription billboard = Control(Controls::kBillboardPath);
  const std::int32_t texture = 3;  // the effect's fourth texture reference
  billboard.parameters.resize(sizeof look + sizeof texture);
  std::memcpy(billboard.parameters.data(), &look, sizeof look);
  std::memcpy(billboard.parameters.data() + sizeof look, &texture, sizeof texture);
  billboard.links = {{CodeForm::Control, 1, 0, "", 0, false}};  // the emitter
  billboard.valueSlots = {{1, 0, Vek::Data::kNoRandomPlayer, 0, 0, 0, 0, 0}};
  billboard.definitionFlags = 0x2;  // always prepare drawing
  d.controls.push_back(emitter);
  d.controls.push_back(billboard);
  const float tint[4] = {0.5f, 1.0f, 0.25f, 0.8f};
  d.units[1].playersA = {
      GenesisPlayer(0.0f, 1.37f),
      Tool::LinearPlayer(false, {tint[0], tint[1], tint[2], tint[3]}, {0.0f, 0.0f, 0.0f, 0.0f})};
  auto data = Data(d);
  ASSERT_NE(data, nullptr);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  e->Play();
  Frame(1);
  for (int i = 0; i < 6; ++i) Frame();
  Vek::Unit::UnitNode* unit = e->Root()->Children()[0];
  const auto* quads = unit->ControlAt(1);
  ASSERT_EQ(quads->unresolvedLinks, 0u);
  Math::Matrix view;
  view.SetLookAt(Math::Vector{4, 3, -5, 1}, Math::Vector{0, 0.5f, 0, 1}, Math::Vector{0, 1, 0, 0});
  VC::ControlCommand setView;
  setView.code = Controls::kBillboardSetView;
  setView.words[0].SetPointer(&view);
  quads->Module()->functions.command(quads->Data(), setView);
  unit->PrepareDrawing();

  const auto& particles = static_cast<const Controls::ParticleEmitterData*>(unit->ControlAt(0)->Data())->view;
  const auto& out = static_cast<const Controls::BillboardData*>(quads->Data())->output;
  ASSERT_GT(particles.count, 4u);
  ASSERT_EQ(out.count, 4 * particles.count);
  EXPECT_EQ(out.blend, Controls::BillboardBlend::Alpha);
  EXPECT_EQ(out.texture, texture);
  std::vector<Controls::BillboardParticle> tinted;
  Controls::GatherParticles(particles.particles, particles.count, tinted);
  for (auto& p : tinted)
    for (int c = 0; c < 4; ++c) p.color[c] *= tint[c];
  std::vector<Controls::BillboardVertex> expected(out.count);
  ASSERT_EQ(Controls::BuildBillboardVertices(tinted.data(), tinted.size(), Controls::AxesFromView(view),
                                             {2, 2, 0.0f}, expected.data(), expected.size()),
            expected.size());
  EXPECT_EQ(std::memcmp(expected.data(), out.vertices, expected.size() * sizeof expected[0]), 0);
  for (std::uint32_t i = 0; i < particles.count; ++i) {
    const float channels[4] = {
        particles.particles.color[0][i] * tint[0], particles.particles.color[1][i] * tint[1],
        particles.particles.color[2][i] * tint[2], particles.particles.color[3][i] * tint[3]};
    EXPECT_EQ(out.vertices[4 * i].color, Controls::PackColor(channels)) << i;
    for (int k = 0; k < 3; ++k) {
      double sum = 0.0;
      for (int c = 0; c < 4; ++c) {
        const auto& v = out.vertices[4 * i + c];
        sum += k == 0 ? v.x : (k == 1 ? v.y : v.z);
      }
      EXPECT_NEAR(sum / 4.0, particles.particles.position[k][i], 1e-5) << i << " axis " << k;
    }
  }
}

// A parameter block the emitter refuses leaves its defaults.
TEST_F(Passes, ParticleEmitterRefusesDamagedParameters) {
  namespace Controls = VC::Controls;
  struct Case {
    const char* name;
    std::function<void(Controls::ParticleEmitterBlock&)> damage;
    std::size_t size;
  };
  const Case cases[] = {
      {"short block", [](Controls::ParticleEmitterBlock&) {}, 100},
      {"no capacity", [](Controls::ParticleEmitterBlock& b) { b.capacity = 0; }, 404},
      {"capacity too large", [](Controls::ParticleEmitterBlock& b) { b.capacity = 1u << 20; }, 404},
      {"negative life", [](Controls::ParticleEmitterBlock& b) { b.lifeTicks = -1.0f; }, 404},
      {"unknown shape", [](Controls::ParticleEmitterBlock& b) { b.shape = 7; }, 404},
      {"NaN gravity",
       [](Controls::ParticleEmitterBlock& b) { b.gravity[0] = std::numeric_limits<float>::quiet_NaN(); },
       404},
      {"nine colour keys", [](Controls::ParticleEmitterBlock& b) { b.color.count = 9; }, 404},
      {"falling fractions",
       [](Controls::ParticleEmitterBlock& b) {
         b.size.count = 2;
         b.size.key[0][0] = 0.5f;
         b.size.key[1][0] = 0.25f;
       },
       404},
  };
  for (const Case& c : cases) {
    Controls::ParticleEmitterBlock block;
    block.capacity = 7;
    c.damage(block);
    std::vector<std::uint8_t> bytes(sizeof block);
    std::memcpy(bytes.data(), &block, sizeof block);
    Controls::ParticleEmitterData out;
    EXPECT_FALSE(Controls::ReadParticleEmitterBlock(out, bytes.data(), static_cast<std::uint32_t>(c.size)))
        << c.name;
    EXPECT_EQ(out.capacity, 256u) << c.name;
  }
}

// Drawable units of equal priority are drawn in the order they were built.
TEST_F(Passes, EqualDrawPrioritiesKeepBuildOrder) {
  std::vector<Tool::UnitDescription> units(4, Unit(100000));
  for (auto& u : units) u.flags = 3;
  auto d = Tree(units, {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
  const std::uint8_t priorities[] = {2, 1, 2, 1};
  for (int i = 0; i < 4; ++i) d.attributes[i + 1].priority = priorities[i];
  auto data = Data(d);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  const auto& order = e->DrawOrder();
  ASSERT_EQ(order.size(), 4u);
  const auto& children = e->Root()->Children();
  EXPECT_EQ(order[0], children[1]);
  EXPECT_EQ(order[1], children[3]);
  EXPECT_EQ(order[2], children[0]);
  EXPECT_EQ(order[3], children[2]);
}

// The life control ends the effect; the settle turns it finished and tells
// the listeners; the first destroys the effect, so the second hears nothing.
TEST_F(Passes, ListenerDestroysEffectWhileToldOfItsEnd) {
  auto data = Data(Tree({Unit(100000)}, {{0, 1}}, true));
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  Recorder first, second;
  first.onEnded = [&] { delete e; };
  e->AddListener(&first);
  e->AddListener(&second);
  e->Play();
  const int finalisedBefore = gFinalised;
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_EQ(first.events, (std::vector<std::string>{"started", "ended", "released"}));
  EXPECT_EQ(second.events, (std::vector<std::string>{"started", "released"}));
  EXPECT_EQ(gFinalised - finalisedBefore, 2);  // the root's and the child's controls
  EXPECT_EQ(data->GetUseCount(), 0u);
}

// Reset(false) brings a finished effect back through the waiting list;
// Reset(true) keeps it running and tells of its start at once.
TEST_F(Passes, ResetsAfterTheEnd) {
  auto data = Data(Tree({}, {}, true));
  Effect* e = Make(*data);
  Recorder r;
  e->AddListener(&r);
  e->Play();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(e->IsFinished());
  e->Reset(false);
  EXPECT_FALSE(e->IsFinished());
  EXPECT_EQ(e->visibleMask & Vek::VisibilityMask::kNotStarted, Vek::VisibilityMask::kNotStarted);
  Frame();
  EXPECT_EQ(context->GetUpdateCount(), 1u);
  EXPECT_EQ(e->visibleMask, 0u);
  e->Reset(true);
  EXPECT_EQ(r.events.back(), "started");
  EXPECT_TRUE(e->IsPlaying());
  e->Kill();
  Frame();
}

// Links name controls of the same effect; a link to a unit that is not in
// the tree falls back to the module's default output and is marked.
TEST_F(Passes, LinksAndReservedControls) {
  auto d = Tree({Unit(100000, {1, 2}), Unit(100000, {1})}, {{0, 1}});
  Tool::ControlDescription linked = Control("Test/Probe");
  linked.links.push_back({CodeForm::Control, 0, 0, "", 0, false});  // the root's life control
  d.controls.push_back(linked);
  d.controls[1].links.push_back({CodeForm::Control, 2, 0, "", 0, false});  // unit 2 is never born
  d.controls.push_back(Control("YORB/Ulka/Engine/Vfx/VekControl/Controls/MatrixLeaf", -1));
  d.controls.push_back(Control("YORB/Ulka/Engine/Vfx/VekControl/Controls/ColorRGBALeaf", -2));
  d.units[0].controls = {0, 3, 4};
  auto data = Data(d);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->BindReservedControls(), 3u);
  Vek::Unit::UnitNode* unit = e->Root()->Children()[0];
  const auto* first = static_cast<const ProbeData*>(unit->ControlAt(0)->Data());
  const auto* second = static_cast<const ProbeData*>(unit->ControlAt(1)->Data());
  EXPECT_EQ(first->link, &kProbeDefault);
  EXPECT_EQ(unit->ControlAt(0)->unresolvedLinks, 1u);
  EXPECT_EQ(second->link, e->LifeControl().data);
  EXPECT_EQ(unit->ControlAt(1)->unresolvedLinks, 0u);
  // The matrix command reaches the bound control.
  EXPECT_NE(Vek::Control::GetWorldMatrix(e->MatrixControl()), nullptr);
}

// A module with two links and three references.
struct ReferringData {
  const void* links[2] = {};
  const void* references[3] = {};
};
const std::size_t kReferringLinks[] = {offsetof(ReferringData, links[0]), offsetof(ReferringData, links[1])};
const std::size_t kReferringReferences[] = {offsetof(ReferringData, references[0]),
                                            offsetof(ReferringData, references[1]),
                                            offsetof(ReferringData, references[2])};
const int kReferenceMark = 0;

VC::ControlModuleDescriptor ReferringModule() {
  VC::ControlModuleDescriptor d;
  d.classPath = "Test/Referring";
  d.dataSize = d.instanceSize = sizeof(ReferringData);
  d.dataAlignment = alignof(ReferringData);
  d.linkTable = {kReferringLinks, 2};
  d.referenceTable = {kReferringReferences, 3};
  // Entries the core leaves alone keep what the module put there.
  d.functions.initialize = [](void* data, void*) {
    auto* r = static_cast<ReferringData*>(data);
    if (r->references[2] == nullptr) r->references[2] = &kReferenceMark;
  };
  return d;
}

// A leaf parameter link names the root unit's control with that id (and its
// module); references reach controls of the control's own unit only, a
// module reference is cleared and any other entry is left as it was; the
// option word and the link table are the node's.
TEST_F(Passes, LeafParameterLinksReferenceTablesAndOptionWords) {
  static const VC::ControlModuleDescriptor kReferring[] = {ReferringModule()};
  context->SetControlModules_(kReferring, 1);
  auto d = Tree({Unit(100000, {1, 3})}, {{0, 1}});
  d.controls.push_back(Control(VC::Controls::kMatrixLeafPath, -1));  // 2
  Tool::ControlDescription referring = Control("Test/Referring");    // 3
  referring.optionWord = 0xBEEF;
  referring.links = {{CodeForm::Parameter, 0, static_cast<std::uint16_t>(-1), "Test/Probe", 0, false},
                     {CodeForm::Parameter, 0, 77, "Test/Probe", 0, false}};
  referring.references = {{CodeForm::Control, 1, 0, "", 0, false},
                          {CodeForm::Module, 0, 0, "Test/Probe", 0, false},
                          {CodeForm::Control, 0, 0, "", 0, false}};
  d.controls.push_back(referring);
  d.units[0].controls = {0, 2};
  auto data = Data(d);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  Vek::Unit::UnitNode* unit = e->Root()->Children()[0];
  Vek::Control::ControlNode* node = unit->ControlAt(1);
  const auto* r = static_cast<const ReferringData*>(node->Data());
  const Vek::Control::ControlNode* matrix = e->Root()->ControlAt(1);
  // Parameter -1 is the root's matrix leaf; parameter 77 is no control and
  // links like its module (the nearest probe: this unit's own).
  EXPECT_EQ(r->links[0], matrix->Data());
  EXPECT_EQ(node->GetLinkModule(0), matrix->Module());
  EXPECT_EQ(r->links[1], unit->ControlAt(0)->Data());
  EXPECT_EQ(node->GetLinkModule(1), unit->ControlAt(0)->Module());
  EXPECT_EQ(node->GetLinkModule(2), nullptr);
  EXPECT_EQ(node->unresolvedLinks, 0u);
  EXPECT_EQ(node->GetLinkTable(), static_cast<const void*>(&r->links[0]));
  EXPECT_EQ(r->references[0], unit->ControlAt(0)->Data());
  EXPECT_EQ(r->references[1], nullptr);
  EXPECT_EQ(r->references[2], &kReferenceMark);
  EXPECT_EQ(node->GetReferenceModule(0), unit->ControlAt(0)->Module());
  EXPECT_EQ(node->GetReferenceModule(1), nullptr);
  EXPECT_EQ(node->GetOptionWord(), 0xBEEF);
  EXPECT_EQ(unit->ControlAt(0)->GetOptionWord(), 0);
  EXPECT_EQ(unit->ControlAt(0)->GetLinkTable(), unit->ControlAt(0)->Data());
  e->Kill();
  Frame();
}

// A link reaches a control only when that control's module has at least the
// bytes the linking module reads through it: a matrix root's parent link to
// a position (a vector) stays at its default instead of reading a matrix
// past the vector's data; to the root's matrix leaf it is made.
TEST_F(Passes, LinksReachOnlyLargeEnoughOutputs) {
  namespace Controls = VC::Controls;
  struct Case {
    const char* name;
    Tool::CodeDescription parent;
    bool resolved;
  };
  const Case cases[] = {
      {"parent names a position", {CodeForm::Control, 1, 0, "", 0, false}, false},
      {"parent names the root's matrix leaf", {CodeForm::Control, 0, 1, "", 0, false}, true},
  };
  for (const Case& c : cases) {
    auto d = Tree({Unit(100000, {3, 4})}, {{0, 1}});
    d.controls.push_back(Control(Controls::kMatrixLeafPath, -1));
    d.controls.push_back(Control(Controls::kPosition3DRootPath));
    Tool::ControlDescription matrix = Control(Controls::kMatrixRootPath);
    matrix.links = {{CodeForm::Control, 1, 0, "", 0, false},
                    {CodeForm::Control, 1, 0, "", 0, false},
                    {CodeForm::Control, 1, 0, "", 0, false},
                    c.parent};
    d.controls.push_back(matrix);
    d.units[0].controls = {0, 2};
    auto data = Data(d);
    Effect* e = Make(*data);
    ASSERT_NE(e, nullptr) << c.name;
    const auto* unit = e->Root()->Children()[0];
    const auto* root = static_cast<const Controls::MatrixRootData*>(unit->ControlAt(1)->Data());
    EXPECT_EQ(root->position,
              &static_cast<const Controls::VectorValueData*>(unit->ControlAt(0)->Data())->value)
        << c.name;
    EXPECT_EQ(root->parent != nullptr, c.resolved) << c.name;
    EXPECT_EQ(unit->ControlAt(1)->unresolvedLinks, c.resolved ? 0u : 0x8u) << c.name;
    e->Kill();
    Frame(1);
  }
}

// Four exclusive slots per effect: four controls of other effects take over
// four controls of one effect, a fifth is refused; links to a taken control
// name the holder's data until the holder is finalised and gives it back.
TEST_F(Passes, ExclusiveSlotsAndLinkRedirection) {
  auto d = Tree({Unit(100000, {6})}, {{0, 1}});
  d.units[0].controls = {0, 1, 2, 3, 4, 5};  // life, then five probes C1..C5
  for (int i = 2; i <= 5; ++i) d.controls.push_back(Control("Test/Probe"));
  Tool::ControlDescription linked = Control("Test/Probe");
  linked.links.push_back({CodeForm::Control, 0, 1, "", 0, false});  // the root's C1
  d.controls.push_back(linked);
  for (std::uint16_t i = 1; i <= 5; ++i)
    d.names.push_back({"C" + std::to_string(i), 4,
                       static_cast<std::int32_t>(Vek::Data::MakeCode(CodeForm::Control, 0, i))});
  auto data = Data(d);
  Effect* target = Make(*data);
  ASSERT_NE(target, nullptr);
  const auto* link = static_cast<const ProbeData*>(target->Root()->Children()[0]->ControlAt(0)->Data());
  Vek::Control::ControlNode* c1 = target->FindControlByName("C1");
  ASSERT_EQ(link->link, c1->Data());
  std::vector<Effect*> holders;
  std::vector<bool> taken;
  for (int i = 1; i <= 5; ++i) {
    holders.push_back(Make(*data));
    Effect* holder = holders.back();
    // The first by LinkControl (id 0: the first control definition with that
    // id, C1), the others node to node.
    taken.push_back(i == 1 ? holder->LinkControl("C1", *target, 0)
                           : holder->FindControlByName("C1")->TakeOver(
                                 *target->FindControlByName(("C" + std::to_string(i)).c_str())));
  }
  EXPECT_EQ(taken, (std::vector<bool>{true, true, true, true, false}));
  EXPECT_EQ(c1->exclusiveSlot, 0);
  EXPECT_EQ(link->link, holders[0]->FindControlByName("C1")->Data());
  EXPECT_EQ(holders[0]->Root()->exclusiveUsers, 1);
  EXPECT_FALSE(holders[0]->Root()->CanRelease(false));
  // The taken control already stands for someone; a node holds one role.
  EXPECT_FALSE(holders[4]->FindControlByName("C1")->TakeOver(*c1));
  EXPECT_FALSE(holders[0]->FindControlByName("C1")->TakeOver(*target->FindControlByName("C5")));
  delete holders[0];  // finalising the holder hands the role back
  EXPECT_EQ(c1->exclusiveSlot, Effect::kNoSlot);
  EXPECT_EQ(link->link, c1->Data());
  EXPECT_FALSE(holders[4]->FindControlByName("C1")->GiveBack(*c1));  // 255: nothing to give back
  EXPECT_TRUE(holders[4]->FindControlByName("C1")->TakeOver(*target->FindControlByName("C5")));
  delete target;  // the taken controls hand their slots back from the other side
  for (std::size_t i = 1; i < holders.size(); ++i) EXPECT_EQ(holders[i]->Root()->exclusiveUsers, 0) << i;
}

// A kill with immediate release keeps the draw data of the drawable units'
// controls in a snapshot; the final release hands each copy to its module's
// destructor once. A non-drawable unit's subtree is not kept.
TEST_F(Passes, ReleasedTreeKeepsDrawDataUntilTheFinalRelease) {
  std::vector<Tool::UnitDescription> units(3, Unit(100000, {2, 2}));
  units[0].flags = 3;
  units[1].flags = 1;  // not drawable: its drawable child is skipped
  units[2].flags = 3;
  units[1].children = {{0, 3}};
  auto d = Tree(units, {{0, 1}, {0, 2}});
  d.controls.push_back(Control("Test/DrawData"));
  auto data = Data(d);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  e->Play();
  Frame();
  Frame();
  EXPECT_EQ(e->CountUnits(), 3u);
  gDrawDataFreed = 0;
  e->Kill(true);
  EXPECT_EQ(e->CountUnits(), 2u);  // a unit with a child is not releasable yet
  const Vek::Unit::DrawDestructorList* kept = e->GetDrawDestruction();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetCount(), 1u);
  EXPECT_EQ(gDrawDataFreed, 0);
  Frame();  // the settle deletes the killed effect
  EXPECT_EQ(gDrawDataFreed, 2);
}

// Data laid out for smaller unit nodes than the effect kinds' is refused, as
// are damaged records.
TEST(EffectBuild, RefusesForeignLayoutsAndDamagedRecords) {
  Vek::Manager manager;
  Vek::Context* context = manager.CreateDefaultContext();
  context->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
  const std::vector<std::uint8_t> image = Tool::WriteInstanceRecord(Tool::SampleEffect());
  std::string error;
  context->SetUnitLayoutSizes({16, 16, 16});
  auto early = context->CreateEffectData(image.data(), image.size(), &error);
  ASSERT_NE(early, nullptr) << error;
  Effect::Install(*context);
  EXPECT_EQ(Effect::Create(*context, *early, nullptr, Effect::Kind::Full, &error), nullptr);
  EXPECT_NE(error.find("unit sizes"), std::string::npos) << error;
  std::vector<std::uint8_t> damaged = image;
  damaged.resize(damaged.size() / 2);
  EXPECT_EQ(context->CreateEffectData(damaged.data(), damaged.size(), &error), nullptr);
  auto good = context->CreateEffectData(image.data(), image.size(), &error);
  ASSERT_NE(good, nullptr);
  Effect* e = Effect::Create(*context, *good, nullptr, Effect::Kind::Full, &error);
  ASSERT_NE(e, nullptr) << error;
  delete e;
}

// Every single-byte change of a written record is either refused whole or
// builds an effect that runs through the passes (AddressSanitizer checks the
// tree's memory).
TEST_F(Passes, MutatedRecordsAreRefusedOrRun) {
  auto d = Tree({Unit(20000), Unit(15000, {1, 2})}, {{0, 1}, {5000, 2}}, true);
  d.units[1].loopCount = 3;
  d.units[1].loopLength = 7000;
  d.attributes[1].flags = 0x2;
  d.controls.push_back(Control("Test/Probe"));
  d.controls[2].links.push_back({CodeForm::Control, 1, 0, "", 0, false});
  // Every byte of each record changed three ways: refused whole, or built and
  // run without a fault (the sanitizers watch), the driven record's value
  // slots and random curves included.
  for (const auto& description :
       {d, Tool::SampleDrivenEffect(), Tool::SampleFireEffect(64, 4.0f, 20000.0f, 100000)}) {
    const std::vector<std::uint8_t> image = Tool::WriteInstanceRecord(description);
    int refused = 0;
    int ran = 0;
    for (std::size_t at = 0; at < image.size(); ++at) {
      for (const std::uint8_t value :
           {std::uint8_t{0}, std::uint8_t{0xFF}, static_cast<std::uint8_t>(image[at] + 1)}) {
        std::vector<std::uint32_t> words((image.size() + 3) / 4);
        std::memcpy(words.data(), image.data(), image.size());
        reinterpret_cast<std::uint8_t*>(words.data())[at] = value;
        std::string error;
        auto data = context->CreateEffectData(words.data(), image.size(), &error);
        if (data == nullptr) {
          ++refused;
          continue;
        }
        if (Effect* e = Effect::Create(*context, *data, nullptr, Effect::Kind::Full, &error)) {
          e->Play();
          for (int i = 0; i < 4; ++i) Frame(7000);
          ++ran;
        }
        context->DestroyAllEffects();
        EXPECT_EQ(data->GetUseCount(), 0u);
      }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(ran, 0);
  }
}

// Kills with immediate release from inside the effect's own unit walk (a
// loop-end listener) and resets between passes leave nothing allocated.
void KillsAndResets(Passes& p) {
  Tool::UnitDescription looping = Unit(100000);
  looping.loopCount = Vek::Data::kLoopEndless;
  looping.loopLength = 10000;
  auto d = Tree({looping, Unit(8000)}, {{0, 1}, {0, 2}, {5000, 2}});
  d.attributes[1].flags = 0x2;
  d.attributes[1].loopEndReport = 1;
  auto data = p.Data(d);
  struct Killer : Recorder {
    Effect* e = nullptr;
    void OnEffectLoopEnd(Vek::BaseUpdatableEffect*) override { e->Kill(true); }
  };
  std::vector<std::unique_ptr<Killer>> killers;
  for (int i = 0; i < 6; ++i) {
    Effect* e = p.Make(*data);
    if (i % 2 == 0) {
      killers.push_back(std::make_unique<Killer>());
      killers.back()->e = e;
      e->AddListener(killers.back().get());
    }
    e->Play();
  }
  for (int i = 0; i < 4; ++i) p.Frame();
  // Resets of whatever is still there, between and inside frames.
  Vek::BaseUpdatableEffect* all[16];
  const std::uint32_t n = p.context->GetEffects(all, 16, 0);
  for (std::uint32_t i = 0; i < n; ++i) static_cast<Effect*>(all[i])->Reset(i % 2 == 0);
  for (int i = 0; i < 4; ++i) p.Frame();
  p.context->DestroyAllEffects();
  EXPECT_EQ(data->GetUseCount(), 0u);
}

TEST_F(Passes, KillsAndResetsDuringPasses) {
  KillsAndResets(*this);
}

struct ThreadedPasses : Passes {
  ThreadedPasses() : Passes(true) {}
};

TEST_F(ThreadedPasses, KillsAndResetsDuringPasses) {
  KillsAndResets(*this);
}

TEST_F(ThreadedPasses, WrittenRecordsRunOnEffectThreads) {
  auto data = Data(Tool::SampleEffect());
  std::vector<Effect*> effects;
  for (int i = 0; i < 16; ++i) {
    effects.push_back(Make(*data));
    effects.back()->Play();
  }
  for (int i = 0; i < 12; ++i) Frame();
  for (Effect* e : effects) {
    EXPECT_EQ(e->CountUnits(), 1u);
    EXPECT_GE(e->workerIndex, 0);
  }
  context->DestroyAllEffects();
  EXPECT_EQ(data->GetUseCount(), 0u);
}

// Fires on four effect threads: their births share the context's genesis
// buffers, yet each emitter gets exactly its own curve's births.
TEST_F(ThreadedPasses, FiresBurnOnEffectThreads) {
  auto data = Data(Tool::SampleFireEffect(256, 4.0f, 10 * kFrame, 1 << 30));
  std::vector<Effect*> fires;
  for (int i = 0; i < 16; ++i) {
    fires.push_back(Make(*data));
    fires.back()->Play();
  }
  for (int i = 0; i < 30; ++i) Frame();
  for (Effect* e : fires) {
    const auto* node = e->Root()->Children()[0]->ControlAt(2);
    EXPECT_EQ(static_cast<const VC::Controls::ParticleEmitterData*>(node->Data())->view.count, 40u);
  }
  context->DestroyAllEffects();
}

// One 60-frame script of 20 effects, inline and on 4 effect threads, gives
// the same births, loop counts, notifications and final states.
struct Outcome {
  std::vector<std::uint32_t> units;  // per frame and effect
  std::vector<std::int32_t> loops;
  std::vector<std::int64_t> elapsed;
  std::vector<std::uint32_t> states;
  std::vector<std::vector<std::string>> events;
  bool operator==(const Outcome&) const = default;
};

Outcome RunScript(bool threads) {
  struct Run : Passes {
    explicit Run(bool t) : Passes(t) {}
    void TestBody() override {}
  } run(threads);
  Tool::UnitDescription looping = Unit(100000);
  looping.loopCount = Vek::Data::kLoopEndless;
  looping.loopLength = 15000;
  auto d = Tree({looping, Unit(12000), Unit(30000)}, {{0, 1}, {4000, 2}, {9000, 3}, {20000, 2}});
  d.attributes[1].flags = 0x2;
  d.attributes[1].loopEndReport = 1;
  auto data = run.Data(d);
  constexpr int kEffects = 20;
  std::vector<Effect*> effects;
  std::vector<Recorder> listeners(kEffects);
  for (int i = 0; i < kEffects; ++i) {
    Effect* e = run.Make(*data);
    e->AddListener(&listeners[i]);
    effects.push_back(e);
  }
  Outcome o;
  for (int frame = 0; frame < 60; ++frame) {
    for (int i = 0; i < kEffects; ++i) {
      Effect* e = effects[i];
      if (frame == i) e->Play();
      if (frame == 20 + i && i % 3 == 0) e->SetSpeed(0.5f);
      if (frame == 30 + i && i % 4 == 1) e->RequestEnd(1);
      if (frame == 40 && i % 5 == 2) e->Reset(false);
    }
    run.Frame(frame % 2 == 0 ? 5000 : 6000);
    for (Effect* e : effects) o.units.push_back(e->CountUnits());
  }
  for (int i = 0; i < kEffects; ++i) {
    Effect* e = effects[i];
    const auto& children = e->Root()->Children();
    o.loops.push_back(
        children.empty() ? 0 : static_cast<const ProbeData*>(children[0]->ControlAt(0)->Data())->loops);
    o.elapsed.push_back(e->elapsed);
    o.states.push_back(e->State());
    o.events.push_back(listeners[i].events);
  }
  run.context->DestroyAllEffects();
  return o;
}

TEST(EffectThreads, ScriptGivesTheSameOutcomeInlineAndOnFourThreads) {
  const Outcome inline_ = RunScript(false);
  const Outcome threaded = RunScript(true);
  EXPECT_TRUE(inline_ == threaded);
  EXPECT_EQ(inline_.units, threaded.units);
  EXPECT_EQ(inline_.elapsed, threaded.elapsed);
  EXPECT_EQ(inline_.events, threaded.events);
  // The script exercised births, loops and their reports.
  int loopEnds = 0;
  for (const auto& events : inline_.events)
    loopEnds += static_cast<int>(std::count(events.begin(), events.end(), "loop end"));
  EXPECT_GT(loopEnds, 0);
  EXPECT_GT(*std::max_element(inline_.loops.begin(), inline_.loops.end()), 0);
  EXPECT_GT(*std::max_element(inline_.units.begin(), inline_.units.end()), 1u);
}

// ---- unit drawables and the screen camera ----

// A drawable factory that records what the units ask of it.
struct Drawables : Vek::IUnitDrawableFactory {
  struct Drawable : YORB::Ulka::Engine::Vfx::IVfxObject::IDrawableObject {
    explicit Drawable(const Vek::Unit::UnitNode& u) : unit(&u) {}
    bool UsesOwnCamera() const override { return false; }
    void SetLit(bool on) override { lit.push_back(on); }
    void SetFrustumCulled(bool on) override { culled.push_back(on); }
    const Vek::Unit::UnitNode* unit;
    bool registered = false;
    std::vector<bool> lit, culled;
  };
  YORB::Ulka::Engine::Vfx::IVfxObject::IDrawableObject* CreateDrawable(Vek::Unit::UnitNode& unit) override {
    made.push_back(std::make_unique<Drawable>(unit));
    return made.back().get();
  }
  void SetRegistered(YORB::Ulka::Engine::Vfx::IVfxObject::IDrawableObject& d, bool on) override {
    auto& drawable = static_cast<Drawable&>(d);
    EXPECT_NE(drawable.registered, on);
    drawable.registered = on;
  }
  void ReleaseDrawable(YORB::Ulka::Engine::Vfx::IVfxObject::IDrawableObject& d) override {
    EXPECT_FALSE(static_cast<Drawable&>(d).registered);  // out of the draw manager first
    ++released;
  }
  std::vector<std::unique_ptr<Drawable>> made;
  int released = 0;
};

// Drawable parameters: handed on while the drawables are registered; a unit
// that was lit gets its light again when they are registered once more.
TEST_F(Passes, DrawableParametersReachRegisteredDrawables) {
  Drawables factory;
  context->SetUnitDrawableFactory(&factory);
  std::vector<Tool::UnitDescription> units(1, Unit(100000));
  units[0].flags = 3;
  auto data = Data(Tree(units, {{0, 1}}));
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(factory.made.size(), 1u);
  Drawables::Drawable& drawable = *factory.made[0];
  auto* unit = e->Root()->Children()[0];
  EXPECT_EQ(unit->flags & Vek::Unit::UnitFlags::kDrawableParameters, 0u);
  unit->PushDrawableParameterA(true);
  unit->PushDrawableParameterB(false);
  EXPECT_EQ(drawable.lit, (std::vector<bool>{true}));
  EXPECT_EQ(drawable.culled, (std::vector<bool>{false}));
  EXPECT_NE(unit->flags & Vek::Unit::UnitFlags::kDrawableParameters, 0u);
  e->UnregisterDrawables();
  unit->PushDrawableParameterA(false);  // out of the draw manager: kept for later
  EXPECT_EQ(drawable.lit.size(), 1u);
  e->RegisterDrawables();
  EXPECT_EQ(drawable.lit, (std::vector<bool>{true, true}));
  context->DestroyAllEffects();
  context->SetUnitDrawableFactory(nullptr);
}

// Drawing units get drawables that enter the draw manager with them; the
// list of them follows the draw order only while they are out of it.
TEST_F(Passes, UnitDrawablesFollowTheDrawOrder) {
  Drawables factory;
  context->SetUnitDrawableFactory(&factory);
  std::vector<Tool::UnitDescription> units(4, Unit(100000));
  for (auto& u : units) u.flags = 3;
  units[3].flags = 1;  // not drawn
  auto d = Tree(units, {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
  const std::uint8_t priorities[] = {2, 1, 2, 1};
  for (int i = 0; i < 4; ++i) d.attributes[i + 1].priority = priorities[i];
  auto data = Data(d);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(factory.made.size(), 3u);
  for (const auto& made : factory.made) EXPECT_TRUE(made->registered);
  using Drawn = YORB::Ulka::Engine::Vfx::IVfxObject::IDrawableObject*;
  Drawn out[8] = {};
  EXPECT_EQ(e->ListDrawables(out, 8, 0), 0u);  // the renderer has them

  e->UnregisterDrawables();
  for (const auto& made : factory.made) EXPECT_FALSE(made->registered);
  const auto& children = e->Root()->Children();
  const std::vector<Drawn> order = {children[1]->drawable, children[0]->drawable, children[2]->drawable};
  struct Case {
    const char* name;
    bool reverse;
    std::uint32_t capacity, skip;
    std::vector<Drawn> expected;
  };
  const Case cases[] = {
      {"all", false, 8, 0, order},
      {"skip one, two at most", false, 2, 1, {order[1], order[2]}},
      {"skip beyond the end", false, 8, 5, {}},
      {"reverse", true, 8, 0, {order[2], order[1], order[0]}},
      {"reverse, skip two", true, 8, 2, {order[0]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t n = c.reverse ? e->ListDrawablesReverse(out, c.capacity, c.skip)
                                      : e->ListDrawables(out, c.capacity, c.skip);
    EXPECT_EQ(std::vector<Drawn>(out, out + n), c.expected);
  }
  e->RegisterDrawables();
  e->RegisterDrawables();  // already in: nothing (the factory would complain)
  for (const auto& made : factory.made) EXPECT_TRUE(made->registered);
  delete e;
  EXPECT_EQ(factory.released, 3);
  context->SetUnitDrawableFactory(nullptr);
}

// Effect data with a unit on an exclusive layer makes screen-space effects:
// their 2D camera shifts by the screen position plus offset.
TEST_F(Passes, ScreenSpaceEffectsDrawThroughTheirOwnCamera) {
  auto plain = Data(Tree({}, {}));
  Effect* e = Make(*plain);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->IsScreenSpace());
  EXPECT_EQ(e->GetScreenCamera(), nullptr);
  e->SetScreenPosition(YORB::Ulka::Engine::Math::Vector{100, 50, 0, 1});
  EXPECT_NE(e->State() & State::kScreenPositionSet, 0u);
  delete e;

  auto screen = Data(Tree({}, {}));
  screen->layerFlags = 1;
  Effect* s = Make(*screen);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsScreenSpace());
  ASSERT_NE(s->GetScreenCamera(), nullptr);
  s->SetScreenPosition(YORB::Ulka::Engine::Math::Vector{100, 50, 0, 1});
  s->SetScreenOffset(YORB::Ulka::Engine::Math::Vector{28, -14, 0, 0});
  const auto& projection = *s->GetScreenCamera()->GetProjection();
  // Row 2 takes -offset / half the screen size (1280 x 720).
  EXPECT_FLOAT_EQ(projection.m[2][0], -128.0f / 640.0f);
  EXPECT_FLOAT_EQ(projection.m[2][1], -36.0f / 360.0f);
  delete s;
}

// Units by position depth first (root first) and back, and the bytes the
// tree holds by the subtree rule.
TEST_F(Passes, UnitStatisticsWalkTheTreeDepthFirst) {
  Tool::UnitDescription middle = Unit(100000);
  middle.children = {{0, 3}};
  auto d = Tree({middle, Unit(100000), Unit(100000)}, {{0, 1}, {0, 2}});
  auto data = Data(d);
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  e->Play();
  Frame();
  Frame();  // the grandchild is born once its parent runs
  const auto* root = e->Root();
  ASSERT_EQ(root->Children().size(), 2u);
  ASSERT_EQ(root->Children()[0]->Children().size(), 1u);
  const std::vector<const Vek::Unit::UnitNode*> order = {
      root, root->Children()[0], root->Children()[0]->Children()[0], root->Children()[1]};
  EXPECT_EQ(e->CountUnits(), 3u);
  for (std::uint32_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e->FindUnitByIndex(i), order[i]);
    EXPECT_EQ(e->IndexOfUnit(order[i]), static_cast<std::int32_t>(i));
  }
  EXPECT_EQ(e->FindUnitByIndex(4), nullptr);
  EXPECT_EQ(e->IndexOfUnit(nullptr), -1);
  std::size_t own[4];
  for (int i = 0; i < 4; ++i) own[i] = e->UnitMemorySize(*order[i], false);
  EXPECT_GE(own[0], sizeof(Vek::Unit::UnitNode));
  EXPECT_EQ(e->UnitMemorySize(*order[1], true), own[1] + own[2] + 1);
  EXPECT_EQ(e->UnitMemorySize(*root, true), own[0] + (own[1] + own[2] + 1) + 1 + own[3] + 1);
  EXPECT_EQ(e->MemorySize(), e->UnitMemorySize(*root, true) + sizeof(Vek::BaseUpdatableEffect));
  delete e;
}

// The group's actor listener hands an actor's departure to every member.
TEST_F(Passes, GroupActorListenerReachesEveryMember) {
  auto endless = Data(Tree({}, {}));
  auto group = Vek::GroupEffect::Create(*context, {endless, endless});
  ASSERT_EQ(group->GetMemberCount(), 2u);
  CapableActor actor;
  for (std::size_t i = 0; i < 2; ++i) {
    Effect* member = group->GetMember(i);
    member->GrowActorSlots(1);
    ASSERT_TRUE(member->SetActorSlot(0, &actor, false));
  }
  group->GetActorListener().OnActorReleased(&actor);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(group->GetMember(i)->GetActor(0), nullptr);
}

}  // namespace

namespace {

// Single effects of both kinds and groups are held through one face: the
// same script through `IVekEffect` plays each to its end, tells its
// listener, hides it and kills it, each kind answering by its own rules.
TEST_F(Passes, EveryKindOfEffectIsDrivenThroughTheEffectFace) {
  auto life = Data(Tree({}, {}, true));
  struct Case {
    const char* name;
    std::function<Vek::IVekEffect*(Passes&)> make;
    std::int32_t type;
    bool group;
    std::vector<std::string> events;
  };
  std::vector<std::unique_ptr<Vek::GroupEffect>> groups;
  const Case cases[] = {
      {"full effect",
       [&](Passes& p) { return Effect::Create(*p.context, *life, nullptr, Effect::Kind::Full); },
       1,
       false,
       {"started", "ended"}},
      {"unconformable effect",
       [&](Passes& p) { return Effect::Create(*p.context, *life, nullptr, Effect::Kind::Unconformable); },
       0,
       false,
       {"started", "ended"}},
      {"group of two",
       [&](Passes& p) {
         groups.push_back(Vek::GroupEffect::Create(*p.context, {life, life}));
         return groups.back().get();
       },
       2,
       true,
       {"started", "ended"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vek::IVekEffect* e = c.make(*this);
    ASSERT_NE(e, nullptr);
    Recorder r;
    EXPECT_EQ(e->GetEffectType(), c.type);
    EXPECT_EQ(e->IsGroup(), c.group);
    EXPECT_TRUE(e->IsLive());
    EXPECT_FALSE(e->IsPlaying());
    e->AddListener(&r);
    e->SetVisible(true);
    e->Play();
    Frame();
    EXPECT_TRUE(e->IsPlaying());
    EXPECT_FALSE(e->IsFinished());
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_TRUE(e->IsFinished());
    EXPECT_EQ(r.events, c.events);
    // A group has no drawables of its own; a single effect lists its units'
    // (none drawable here) only while they are not registered.
    YORB::Ulka::Engine::Vfx::IVfxObject::IDrawableObject* drawables[4] = {};
    e->UnregisterDrawables();
    EXPECT_EQ(e->ListDrawables(drawables, 4, 0), 0u);
    EXPECT_EQ(e->ListDrawablesReverse(drawables, 4, 0), 0u);
    e->RegisterDrawables();
    e->RemoveListener(&r);
    e->Replay();
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(r.events, c.events);  // no longer told
    e->Kill(false);
    Frame();
  }
  groups.clear();
  EXPECT_EQ(life->GetUseCount(), 0u);
}

}  // namespace

namespace {

// The context's effect-wide destruction by leaf or by data: the root
// effect destroys exactly the matching children (the address sanitizer
// checks nothing is destroyed twice or left behind).
TEST_F(Passes, TheContextDestroysTheEffectsOfALeafOrOfData) {
  auto dataA = Data(Tree({}, {}));
  auto dataB = Data(Tree({}, {}));
  std::string error;
  auto leafA1 = Vek::Data::Leaf::Create(*context, *dataA, nullptr, &error);
  auto leafA2 = Vek::Data::Leaf::Create(*context, *dataA, nullptr, &error);
  auto leafB = Vek::Data::Leaf::Create(*context, *dataB, nullptr, &error);
  ASSERT_TRUE(leafA1 && leafA2 && leafB) << error;
  struct Case {
    const char* name;
    std::function<void(Passes&)> destroy;
    std::vector<const Vek::Data::BaseLeaf*> remaining;
  };
  const Case cases[] = {
      {"a null leaf destroys nothing",
       [](Passes& p) { p.context->DestroyEffectsOfLeaf(nullptr, true); },
       {leafA1.get(), leafA2.get(), leafB.get()}},
      {"one leaf",
       [&](Passes& p) { p.context->DestroyEffectsOfLeaf(leafA1.get(), false); },
       {leafA2.get(), leafB.get()}},
      {"a leaf and every leaf on its data",
       [&](Passes& p) { p.context->DestroyEffectsOfLeaf(leafA1.get(), true); },
       {leafB.get()}},
      {"by data", [&](Passes& p) { p.context->DestroyEffectsOfData(dataB); }, {leafA1.get(), leafA2.get()}},
      {"null data destroys nothing",
       [](Passes& p) { p.context->DestroyEffectsOfData(nullptr); },
       {leafA1.get(), leafA2.get(), leafB.get()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Vek::Data::BaseLeaf* leaf : {leafA1.get(), leafA2.get(), leafB.get()})
      ASSERT_NE(Effect::CreateForLeaf(*leaf, nullptr, Effect::Kind::Full, &error), nullptr) << error;
    Frame();
    c.destroy(*this);
    std::vector<const Vek::Data::BaseLeaf*> left;
    Vek::BaseUpdatableEffect* all[8];
    const std::uint32_t count = context->GetEffects(all, 8, 0);
    for (std::uint32_t i = 0; i < count; ++i) left.push_back(all[i]->GetLeaf());
    std::vector<const Vek::Data::BaseLeaf*> want = c.remaining;
    std::sort(left.begin(), left.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(left, want);
    context->DestroyAllEffects();
    Frame();
  }
}

}  // namespace

namespace {

// A unit's drawable can be handed over and dropped: the old one leaves the
// draw manager and goes back to the factory, a new one enters it while the
// effect's drawables are registered; an effect is registered while its
// context lists it.
TEST_F(Passes, UnitsTakeAndDropTheirDrawables) {
  Drawables factory;
  context->SetUnitDrawableFactory(&factory);
  std::vector<Tool::UnitDescription> units(1, Unit(100000));
  units[0].flags = 3;
  auto data = Data(Tree(units, {{0, 1}}));
  Effect* e = Make(*data);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->IsRegistered());
  ASSERT_EQ(factory.made.size(), 1u);
  auto* unit = e->Root()->Children()[0];
  EXPECT_EQ(unit->GetDrawable(), factory.made[0].get());
  const struct {
    const char* name;
    bool registered;  // the effect's drawables in the draw manager
  } cases[] = {{"registered", true}, {"unregistered", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.registered)
      e->RegisterDrawables();
    else
      e->UnregisterDrawables();
    Drawables::Drawable* old = static_cast<Drawables::Drawable*>(unit->GetDrawable());
    const int releasedBefore = factory.released;
    auto* next = factory.CreateDrawable(*unit);
    unit->SetDrawable(next);
    EXPECT_EQ(unit->GetDrawable(), next);
    EXPECT_EQ(factory.released, releasedBefore + 1);
    EXPECT_FALSE(old->registered);
    EXPECT_EQ(static_cast<Drawables::Drawable*>(next)->registered, c.registered);
    unit->SetDrawable(next);  // the same one again changes nothing
    EXPECT_EQ(factory.released, releasedBefore + 1);
  }
  e->RegisterDrawables();
  auto* last = static_cast<Drawables::Drawable*>(unit->GetDrawable());
  unit->UnregisterDrawable();
  EXPECT_EQ(unit->GetDrawable(), nullptr);
  EXPECT_FALSE(last->registered);
  EXPECT_EQ(factory.released, static_cast<int>(factory.made.size()));
  context->DestroyAllEffects();
  EXPECT_EQ(factory.released, static_cast<int>(factory.made.size()));  // nothing released twice
  context->SetUnitDrawableFactory(nullptr);
}

}  // namespace
