// The debug overlay over real effects: the context adapter's faces of the
// effects, units and controls, driven through a real pad-repeat record fed
// frame by frame, with the effects run by the real manager's passes.

#include "src/UlkaVfx/Vek/DebugAdapters/ContextAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "src/Fw/Services/PadRepeatRecord.h"
#include "src/UlkaVfx/Draw/DrawTimings.h"
#include "src/UlkaVfx/Vek/DebugAdapters/MeasuredTimings.h"
#include "src/UlkaVfx/Vek/DebugAdapters/PadRecordAdapter.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Debug/StateManager.h"
#include "src/Vfx/Vek/Debug/TextCursor.h"
#include "src/Vfx/Vek/Effect/GroupEffect.h"
#include "src/Vfx/Vek/ExResource/ExEffectResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectData/EffectRecordWriter.h"

namespace VekCore = YORB::Ulka::Engine::Vfx::Vek;

namespace Debug = YORB::Ulka::Engine::Vfx::Vek::Debug;

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {
namespace {

namespace VC = Vfx::VekControl;
namespace Tool = Corvane::Tools::EffectData;
namespace Button = Debug::Button;
using Debug::StateManager;

constexpr std::int64_t kFrame = 5000;

// A control module whose debug print names its control.
struct PrinterData {
  alignas(16) std::int32_t calls = 0;
};
VC::ControlModuleDescriptor PrinterModule() {
  VC::ControlModuleDescriptor d;
  d.classPath = "Test/Printer";
  d.dataSize = sizeof(PrinterData);
  d.dataAlignment = alignof(PrinterData);
  d.instanceSize = sizeof(PrinterData);
  d.functions.debugPrint = [](void* data, void*, void* cursor) {
    auto* printer = static_cast<PrinterData*>(data);
    static_cast<Debug::TextCursor*>(cursor)->Print("printer call %d", ++printer->calls);
  };
  return d;
}
const VC::ControlModuleDescriptor kModules[] = {PrinterModule()};

// A root and one child unit, each with the printer control, living long.
Tool::EffectDescription TwoUnits() {
  Tool::EffectDescription d;
  Tool::ControlDescription printer;
  printer.classPath = "Test/Printer";
  d.controls = {printer};
  Tool::UnitDescription root;
  root.controls = {0};
  root.length = 100000000;
  root.children = {{0, 1}};
  Tool::UnitDescription child;
  child.controls = {0};
  child.length = 100000000;
  d.units = {root, child};
  d.attributes = {Tool::AttributeFor(0), Tool::AttributeFor(1)};
  return d;
}

struct Texts : Debug::ITextOutput {
  std::vector<std::string> lines;
  void DrawText(std::int32_t, std::int32_t, const char* text, const Debug::TextColour& colour,
                std::int32_t) override {
    if (colour.r != 0.0f || colour.g != 0.0f || colour.b != 0.0f) lines.emplace_back(text);
  }
  bool Has(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  }
};

class RealOverlay : public ::testing::Test {
 protected:
  RealOverlay() {
    manager_ = std::make_unique<VekCore::Manager>(nullptr);
    context_ = manager_->CreateDefaultContext();
    context_->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
    context_->SetControlModules_(kModules, 1);
    VekCore::Effect::Install(*context_);
    const std::vector<std::uint8_t> image = Tool::WriteInstanceRecord(TwoUnits());
    std::string error;
    data_ = context_->CreateEffectData(image.data(), image.size(), &error);
    EXPECT_NE(data_, nullptr) << error;
    adapter_ = std::make_unique<DebugContextAdapter>(*context_);
    overlay_ = std::make_unique<StateManager>(&pad_, nullptr, nullptr, &texts_);
    overlay_->SetContext(adapter_.get());
    overlay_->Enable();
  }
  ~RealOverlay() override {
    // The overlay first (it leaves the effects through the adapter's faces),
    // then the adapter, then the effects with their manager.
    overlay_.reset();
    adapter_.reset();
    manager_.reset();
  }
  VekCore::Effect* Make() {
    VekCore::Effect* effect = VekCore::Effect::Create(*context_, *data_, nullptr);
    EXPECT_NE(effect, nullptr);
    effect->Play();
    return effect;
  }
  void Run(std::int64_t ticks = kFrame) {
    manager_->UpdateRoot(ticks);
    manager_->UpdateGraph();
    manager_->UpdateLate();
    manager_->ConstructDraw();
    context_->BuildDrawData();
    manager_->Settle();
  }
  // One frame of the engine and the overlay with these buttons down.
  void Frame(std::initializer_list<int> buttons) {
    Run();
    for (int b : buttons) record_.MarkDown(b);
    overlay_->Update();
    record_.EndFrame();
  }
  void Tap(std::initializer_list<int> buttons) {
    Frame(buttons);
    Frame({});
  }
  VekCore::Effect* Selected() const {
    auto* face = static_cast<DebugEffectAdapter*>(overlay_->selectedEffect());
    return face != nullptr ? &face->effect() : nullptr;
  }
  void ToPage(int page) {
    while (overlay_->page() != page) Tap({Button::kL1, Button::kDown});
  }

  std::unique_ptr<VekCore::Manager> manager_;
  VekCore::Context* context_ = nullptr;
  std::unique_ptr<VekCore::Data::Effect> data_;
  Fw::Framework::Vek::PadRepeatRecord record_;
  PadRecordAdapter pad_{record_};
  Texts texts_;
  std::unique_ptr<DebugContextAdapter> adapter_;
  std::unique_ptr<StateManager> overlay_;
};

// The group page lists the groups living in the context, in the order
// they were made, each with its members; a group that goes leaves it.
TEST_F(RealOverlay, TheGroupListIsTheContextsLivingGroups) {
  EXPECT_EQ(adapter_->CountGroups(), 0);
  auto pair = VekCore::GroupEffect::Create(*context_, {data_.get(), data_.get()});
  auto single = VekCore::GroupEffect::Create(*context_, {data_.get()});
  ASSERT_NE(pair, nullptr);
  ASSERT_NE(single, nullptr);
  ASSERT_EQ(adapter_->CountGroups(), 2);
  std::vector<Debug::EffectLineRecord> members;
  ASSERT_NE(adapter_->GroupAt(0), nullptr);
  ASSERT_TRUE(adapter_->GroupAt(0)->GetGroupMembers(members));
  EXPECT_EQ(members.size(), 2u);
  Debug::IDebugEffect* second = adapter_->GroupAt(1);
  ASSERT_TRUE(second->GetGroupMembers(members));
  EXPECT_EQ(members.size(), 1u);
  EXPECT_EQ(adapter_->GroupAt(2), nullptr);
  pair.reset();
  ASSERT_EQ(adapter_->CountGroups(), 1);
  EXPECT_EQ(adapter_->GroupAt(0), second) << "a listed group keeps its face";
  single.reset();
  EXPECT_EQ(adapter_->CountGroups(), 0);
}

TEST_F(RealOverlay, StepsThroughEffectsUnitsAndControls) {
  VekCore::Effect* a = Make();
  VekCore::Effect* b = Make();
  Frame({});
  ASSERT_EQ(overlay_->count(StateManager::kEffect), 2);
  VekCore::Effect* first = Selected();
  ASSERT_TRUE(first == a || first == b);
  VekCore::Effect* second = first == a ? b : a;
  Tap({Button::kR2});
  EXPECT_EQ(Selected(), second);
  Tap({Button::kR2});
  EXPECT_EQ(Selected(), first) << "R2 from the last wraps to the first";
  EXPECT_EQ(overlay_->listenedEffects().size(), 2u);

  // Units: the root and its child, depth first.
  ASSERT_EQ(overlay_->count(StateManager::kUnit), 2);
  ToPage(2);
  Tap({Button::kL1, Button::kRight});
  auto* unit = static_cast<DebugUnitAdapter*>(overlay_->selectedUnit());
  ASSERT_NE(unit, nullptr);
  VekCore::Unit::UnitNode* child = first->Root()->Children().at(0);
  EXPECT_EQ(unit->Live(), child);
  EXPECT_TRUE(unit->IsDrawableEnabled());
  Tap({Button::kTriangle});
  EXPECT_EQ(child->flags & VekCore::Unit::UnitFlags::kDrawableEnabled, 0u) << "triangle hides the unit";
  EXPECT_NE(first->Root()->flags & VekCore::Unit::UnitFlags::kDrawableEnabled, 0u);

  // Controls of the child, and every dump on the page.
  ToPage(3);
  EXPECT_EQ(overlay_->count(StateManager::kControl), 1);
  ASSERT_NE(overlay_->selectedControl(), nullptr);
  // The highlight asked with real control nodes: the selected unit's only.
  VekCore::Control::ControlNode* childControl = child->ControlAt(0);
  VekCore::Control::ControlNode* rootControl = first->Root()->ControlAt(0);
  ASSERT_NE(childControl, nullptr);
  ASSERT_NE(rootControl, nullptr);
  EXPECT_TRUE(IsUnitHighlighted(*overlay_, *childControl));
  EXPECT_FALSE(IsUnitHighlighted(*overlay_, *rootControl));
  overlay_->SetControlHighlightOnly(true);
  EXPECT_TRUE(IsUnitHighlighted(*overlay_, *childControl)) << "it is the selected control";
  overlay_->SetControlHighlightOnly(false);
  texts_.lines.clear();
  overlay_->Draw2D();
  EXPECT_TRUE(texts_.Has("effect(  0/  2), draw[tri(squ)](on)"));
  EXPECT_TRUE(texts_.Has("unit(  1/  2), draw[tri(squ)](off)"));
  EXPECT_TRUE(texts_.Has("process(Root)")) << "a playing effect is in the running list";
  EXPECT_TRUE(texts_.Has("process(Calc)")) << "the child is in the active unit list";
  EXPECT_TRUE(texts_.Has("memo(unknown)"));
  EXPECT_TRUE(texts_.Has("control(  0/  1)"));
  EXPECT_TRUE(texts_.Has(", Test/Printer)"));
  EXPECT_TRUE(texts_.Has("printer call 1")) << "the module's own debug print";

  // Solo: the other effect pauses and hides its life; the soloed one plays.
  Frame({Button::kSelect});
  Frame({Button::kSelect, Button::kStart});
  Frame({});
  EXPECT_EQ(second->FrameState() & VekCore::EffectState::kPlaying, 0u);
  EXPECT_NE(second->visibleMask & VekCore::VisibilityMask::kLife, 0);
  EXPECT_TRUE(first->IsPlaying());
  EXPECT_EQ(first->visibleMask & VekCore::VisibilityMask::kLife, 0);
  // Start held and select pressed: every effect plays and shows again.
  Frame({Button::kStart});
  Frame({Button::kStart, Button::kSelect});
  EXPECT_TRUE(second->IsPlaying());
  EXPECT_EQ(second->visibleMask & VekCore::VisibilityMask::kLife, 0);
}

TEST_F(RealOverlay, ReleasedEffectLeavesTheSelection) {
  Make();
  Make();
  Frame({});
  Tap({Button::kR2});
  VekCore::Effect* last = Selected();
  ASSERT_NE(last, nullptr);
  ASSERT_EQ(overlay_->shownIndex(StateManager::kEffect), 1);
  last->Kill(false);
  for (int i = 0; i < 3 && overlay_->count(StateManager::kEffect) == 2; ++i) Frame({});
  EXPECT_EQ(overlay_->count(StateManager::kEffect), 1);
  ASSERT_NE(Selected(), nullptr);
  EXPECT_NE(Selected(), last);
  EXPECT_EQ(overlay_->shownIndex(StateManager::kEffect), 0) << "the old index clamped to the last";
  EXPECT_EQ(overlay_->listenedEffects().size(), 1u);
  texts_.lines.clear();
  ToPage(1);
  overlay_->Draw2D();
  EXPECT_TRUE(texts_.Has("effect(  0/  1)"));
}

TEST_F(RealOverlay, EffectDestroyedWithoutKillLeavesTheSelection) {
  Make();
  Make();
  Frame({});
  Tap({Button::kR2});
  VekCore::Effect* selected = Selected();
  ASSERT_NE(selected, nullptr);
  // Destroyed outright (as a context teardown does): the release reaches the
  // overlay while the effect is still listed and live.
  delete selected;
  EXPECT_NE(Selected(), selected);
  EXPECT_EQ(overlay_->listenedEffects().size(), 1u);
  Frame({});
  EXPECT_EQ(overlay_->count(StateManager::kEffect), 1);
  ToPage(1);
  texts_.lines.clear();
  overlay_->Draw2D();
  EXPECT_TRUE(texts_.Has("effect(  0/  1)"));
}

// The overlay's selection, handed on through the watch sink, is what the
// frame statistics and the unit draws' timings watch: draws of the selected
// effect, unit and control count as watched, others only in the totals;
// what the timings measured is what the overlay's groups sample.
TEST_F(RealOverlay, TheSelectionIsWatchedByTheStatisticsAndTheDrawTimings) {
  using Draw::DrawTimings;
  DrawTimings& draws = DrawTimings::Instance();
  VekCore::FrameStatistics& statistics = manager_->GetFrameStatistics();
  overlay_->SetWatchSink([&](Debug::IDebugEffect* e, Debug::IDebugUnit* u, Debug::IDebugControl* c) {
    WatchSelection(statistics, draws, e, u, c);
  });
  VekCore::Effect* a = Make();
  VekCore::Effect* b = Make();
  Frame({});
  VekCore::Effect* first = Selected();
  ASSERT_TRUE(first == a || first == b);
  VekCore::Effect* second = first == a ? b : a;
  EXPECT_EQ(statistics.GetWatched(), static_cast<const VekCore::BaseUpdatableEffect*>(first));
  // The child unit and its control selected (page 2, then page 3).
  ToPage(2);
  Tap({Button::kL1, Button::kRight});
  ToPage(3);
  auto* unit = dynamic_cast<DebugUnitAdapter*>(overlay_->selectedUnit());
  auto* control = dynamic_cast<DebugControlAdapter*>(overlay_->selectedControl());
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(control, nullptr);
  ASSERT_NE(unit->Live(), nullptr);
  ASSERT_NE(unit->Live(), first->Root());

  const struct {
    const char* name;
    const void* effect;
    const void* unit;
    const void* control;
    std::uint64_t unitTime, controlTime;
  } drawsOfAFrame[] = {
      {"the selected unit", static_cast<const VekCore::BaseUpdatableEffect*>(first), unit->Live(),
       control->node(), 30, 5},
      {"the selected effect's root", static_cast<const VekCore::BaseUpdatableEffect*>(first), first->Root(),
       nullptr, 20, 0},
      {"another effect", static_cast<const VekCore::BaseUpdatableEffect*>(second), second->Root(), nullptr,
       400, 0},
  };
  draws.ResetTotals();
  for (const auto& d : drawsOfAFrame) {
    SCOPED_TRACE(d.name);
    if (d.control != nullptr) draws.AddControl(d.control, d.controlTime);
    draws.AddUnit(d.effect, d.unit, d.unitTime, d.controlTime);
  }
  const DrawTimings::Totals& totals = draws.GetTotals();
  EXPECT_EQ(totals.unitDraw, 450u);
  EXPECT_EQ(totals.watchedEffect, 50u);
  EXPECT_EQ(totals.watchedUnit, 30u);
  EXPECT_EQ(totals.watchedControl, 5u);
  overlay_->SampleStatistics(MeasureFrameTimings(statistics, totals));
  EXPECT_EQ(overlay_->timing(0).entries[Debug::TimingGroup::kDraw].value, 450u);
  EXPECT_EQ(overlay_->timing(1).entries[Debug::TimingGroup::kDraw].value, 50u);
  EXPECT_EQ(overlay_->timing(2).entries[Debug::TimingGroup::kDraw].value, 30u);
  EXPECT_EQ(overlay_->timing(3).entries[Debug::TimingGroup::kDraw].value, 5u);
  EXPECT_EQ(overlay_->timing(0).entries[Debug::TimingGroup::kGpu].value, 0u) << "nothing measures the GPU";

  // The selected effect going hands the watch to the one selected next;
  // the overlay going leaves nothing watched.
  first->Kill();
  for (int i = 0; i < 3; ++i) Frame({});
  ASSERT_EQ(Selected(), second);
  EXPECT_EQ(statistics.GetWatched(), static_cast<const VekCore::BaseUpdatableEffect*>(second));
  overlay_.reset();
  EXPECT_EQ(statistics.GetWatched(), nullptr);
  draws.ResetTotals();
  draws.AddUnit(static_cast<const VekCore::BaseUpdatableEffect*>(second), second->Root(), 9, 0);
  EXPECT_EQ(draws.GetTotals().watchedEffect, 0u);
  draws.Watch(nullptr, nullptr, nullptr);
  draws.ResetTotals();
}

// Without figures handed over, the pool lines are the resource manager's
// own link and unit pools as they stand: one resource made adds its three
// link lists to the heads in use.
TEST_F(RealOverlay, ThePoolLinesAreTheResourceManagersPools) {
  VekCore::ExResource::ExResourceManager resources(*context_);
  resources.SetImmediate(true);
  ASSERT_NE(resources.GetLinkPool(), nullptr);
  DebugContextAdapter adapter(*context_, &resources);
  Debug::ResourceDumpRecord before;
  ASSERT_TRUE(adapter.GetResourceDump(before));
  EXPECT_EQ(before.referencePool.pool, resources.GetLinkPool());
  EXPECT_EQ(before.unitPool.pool, resources.GetUnitPool());
  EXPECT_EQ(before.referencePool.capacity, static_cast<std::int32_t>(resources.GetLinkPool()->GetCapacity()));
  const std::vector<std::uint8_t> file =
      Tool::WriteEffectFile({"fx", Tool::WriteInstanceRecord(TwoUnits()), {}, 0});
  auto effect = VekCore::ExResource::ExEffectResource::Create(resources, nullptr, file.data(), file.size());
  ASSERT_NE(effect, nullptr);
  Debug::ResourceDumpRecord after;
  ASSERT_TRUE(adapter.GetResourceDump(after));
  EXPECT_EQ(after.referencePool.heads, before.referencePool.heads + 3);
  EXPECT_EQ(after.referencePool.nodes, before.referencePool.nodes);
  overlay_->SetContext(&adapter);
  ToPage(6);
  texts_.lines.clear();
  overlay_->Draw2D();
  char line[96];
  std::snprintf(line, sizeof line, "key/linkkey(%6d/%6d)", after.referencePool.heads,
                after.referencePool.nodes);
  EXPECT_TRUE(texts_.Has(line)) << line;
  overlay_->SetContext(adapter_.get());
}

TEST_F(RealOverlay, ResourceAndThreadPages) {
  VekCore::ExResource::ExResourceManager resources(*context_);
  resources.SetImmediate(true);
  const std::vector<std::uint8_t> file =
      Tool::WriteEffectFile({"fx", Tool::WriteInstanceRecord(TwoUnits()), {}, 0});
  auto effect = VekCore::ExResource::ExEffectResource::Create(resources, nullptr, file.data(), file.size());
  ASSERT_NE(effect, nullptr);
  DebugContextAdapter adapter(*context_, &resources);
  int pool = 0;
  adapter.SetPoolStatistics({&pool, 1, 2, 3, 4}, {});
  overlay_->SetContext(&adapter);
  ToPage(6);
  texts_.lines.clear();
  overlay_->Draw2D();
  EXPECT_TRUE(texts_.Has("resource intermediate data         count(   1)"));
  EXPECT_TRUE(texts_.Has("veff           count(   1)"));
  EXPECT_TRUE(texts_.Has("texture        count(   0), size(       0), bin(       0)"));
  EXPECT_TRUE(texts_.Has("key/linkkey(     1/     2), count/max/cap(     4/     3/     4)"));
  ToPage(7);
  texts_.lines.clear();
  overlay_->Draw2D();
  EXPECT_TRUE(texts_.Has("multi thread off")) << "the context runs without effect threads";
  overlay_->SetContext(adapter_.get());
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
