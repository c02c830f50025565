// The debug overlay driven through a real pad-repeat record (the debug
// record 7 of the framework's block), fed synthetically frame by frame.

#include "src/Vfx/Vek/Debug/StateManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "src/Fw/Services/PadRepeatRecord.h"
#include "src/Vfx/Vek/Debug/Dumps.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {
namespace {

using PadRecord = Fw::Framework::Vek::PadRepeatRecord;

class Pad : public IPadRecord {
 public:
  bool IsHeld(int b) const override { return record.IsHeld(b); }
  bool IsPressed(int b) const override { return record.IsPressed(b); }
  bool IsRepeated(int b) const override { return record.IsRepeated(b); }
  std::uint8_t GetPressCount(int b) const override { return record.GetPressCount(b); }
  void ResetPressCount(int b) override { record.ResetPressCount(b); }
  std::uint8_t GetHeldFrames(int b) const override { return record.GetHeldFrames(b); }
  PadRecord record;
};

struct Unit : IDebugUnit {
  bool drawable = true;
  bool IsDrawableEnabled() const override { return drawable; }
  void SetDrawableEnabled(bool enabled) override { drawable = enabled; }
  std::int32_t CountControls() const override { return 0; }
  IDebugControl* ControlAt(std::int32_t) const override { return nullptr; }
};

struct Effect : IDebugEffect {
  bool tree = true, visible = true, playing = true;
  std::vector<IDebugEffectListener*> listeners;
  std::vector<std::unique_ptr<Unit>> units;
  bool HasInstanceTree() const override { return tree; }
  bool IsLifeVisible() const override { return visible; }
  void SetLifeVisible(bool v) override { visible = v; }
  void Pause() override { playing = false; }
  void Play() override { playing = true; }
  std::int32_t MemorySize() const override { return 100; }
  std::int32_t CountUnits() const override { return static_cast<std::int32_t>(units.size()); }
  IDebugUnit* UnitAt(std::int32_t i) const override {
    return i >= 0 && i < CountUnits() ? units[static_cast<std::size_t>(i)].get() : nullptr;
  }
  Math::Vector GetWorldPosition() const override { return {1, 2, 3, 1}; }
  void AddListener(IDebugEffectListener* l) override { listeners.push_back(l); }
  void RemoveListener(IDebugEffectListener* l) override {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
  }
};

struct Context : IDebugContext {
  std::vector<std::unique_ptr<Effect>> effects;
  std::int32_t CountEffects() const override { return static_cast<std::int32_t>(effects.size()); }
  IDebugEffect* EffectAt(std::int32_t i) const override {
    return i >= 0 && i < CountEffects() ? effects[static_cast<std::size_t>(i)].get() : nullptr;
  }
  std::int32_t CountGroups() const override { return 0; }
  IDebugEffect* GroupAt(std::int32_t) const override { return nullptr; }
  Effect* Add(int units = 0) {
    effects.push_back(std::make_unique<Effect>());
    for (int i = 0; i < units; ++i) effects.back()->units.push_back(std::make_unique<Unit>());
    return effects.back().get();
  }
};

struct RenderCamera : IDebugRenderCamera {
  Math::Matrix view{}, projection{};
  int sets = 0;
  Math::Matrix GetView() const override { return view; }
  Math::Matrix GetProjection() const override { return projection; }
  void SetView(const Math::Matrix& v) override {
    view = v;
    ++sets;
  }
  void SetProjection(const Math::Matrix& p) override { projection = p; }
};

class Overlay : public ::testing::Test {
 protected:
  Overlay() : manager_(&pad_, &camera_, nullptr, nullptr) {
    manager_.SetContext(&context_);
    manager_.Enable();
  }
  // One frame with these buttons down.
  void Frame(std::initializer_list<int> buttons) {
    for (int b : buttons) pad_.record.MarkDown(b);
    manager_.Update();
    pad_.record.EndFrame();
  }
  void Tap(std::initializer_list<int> buttons) {
    Frame(buttons);
    Frame({});
  }

  Pad pad_;
  RenderCamera camera_;
  Context context_;
  StateManager manager_;
};

TEST_F(Overlay, PagesCycleBothWays) {
  EXPECT_EQ(manager_.page(), 0);
  Tap({Button::kL1, Button::kUp});
  EXPECT_EQ(manager_.page(), 11);
  Tap({Button::kL1, Button::kDown});
  EXPECT_EQ(manager_.page(), 0);
  for (int i = 0; i < 11; ++i) Tap({Button::kL1, Button::kDown});
  EXPECT_EQ(manager_.page(), 11);
  Tap({Button::kL1, Button::kDown});
  EXPECT_EQ(manager_.page(), 0);
  // Without L1 the direction does not turn pages.
  Tap({Button::kDown});
  EXPECT_EQ(manager_.page(), 0);
  // Disabled: nothing moves.
  manager_.Disable();
  Tap({Button::kL1, Button::kDown});
  EXPECT_EQ(manager_.page(), 0);
}

TEST_F(Overlay, EffectSelectionWraps) {
  Frame({});
  EXPECT_EQ(manager_.selectedEffect(), nullptr);
  Tap({Button::kL2});
  EXPECT_EQ(manager_.shownIndex(StateManager::kEffect), 0);
  EXPECT_EQ(manager_.selectedEffect(), nullptr);
  Effect* a = context_.Add();
  Effect* b = context_.Add();
  Effect* c = context_.Add();
  Frame({});
  EXPECT_EQ(manager_.selectedEffect(), a);
  Tap({Button::kL2});
  EXPECT_EQ(manager_.selectedEffect(), c) << "previous from 0 is the last";
  Tap({Button::kR2});
  EXPECT_EQ(manager_.selectedEffect(), a) << "next from the last is the first";
  Tap({Button::kR2});
  EXPECT_EQ(manager_.selectedEffect(), b);
  // Page 1: L1 + right steps the same list.
  Tap({Button::kL1, Button::kDown});
  Tap({Button::kL1, Button::kRight});
  EXPECT_EQ(manager_.selectedEffect(), c);
  EXPECT_EQ(manager_.count(StateManager::kEffect), 3);
  EXPECT_EQ(c->listeners.size(), 1u);
  // Releasing the selected effect selects the one at the old index, or the last.
  context_.effects.pop_back();
  manager_.OnEffectReleased(c);
  EXPECT_EQ(manager_.selectedEffect(), b);
  EXPECT_EQ(manager_.listenedEffects().size(), 2u);
}

TEST_F(Overlay, HideAndSolo) {
  Effect* a = context_.Add(2);
  Effect* b = context_.Add(2);
  Effect* loose = context_.Add();
  loose->tree = false;
  Tap({Button::kL1, Button::kDown});  // page 1
  Tap({Button::kTriangle});
  EXPECT_FALSE(a->visible);
  EXPECT_TRUE(b->visible);
  Tap({Button::kSquare, Button::kTriangle});  // every effect with a tree: not a's visibility
  EXPECT_TRUE(a->visible);
  EXPECT_TRUE(b->visible);
  Tap({Button::kR2});  // select b
  Frame({Button::kSelect});
  Frame({Button::kSelect, Button::kStart});  // solo b
  Frame({});
  EXPECT_FALSE(a->playing);
  EXPECT_FALSE(a->visible);
  EXPECT_TRUE(b->playing);
  EXPECT_TRUE(b->visible);
  EXPECT_TRUE(loose->playing) << "effects without an instance tree are left alone";
  Frame({Button::kStart});
  Frame({Button::kStart, Button::kSelect});  // play all
  Frame({});
  EXPECT_TRUE(a->playing);
  EXPECT_TRUE(a->visible);
  // Page 2: triangle switches the selected unit's drawable.
  Tap({Button::kL1, Button::kDown});
  Tap({Button::kTriangle});
  EXPECT_FALSE(b->units[0]->drawable);
  EXPECT_TRUE(b->units[1]->drawable);
}

TEST_F(Overlay, SphereCameraLimits) {
  context_.Add();
  // Cross twice within the window switches the debug camera on.
  Tap({Button::kCross});
  Tap({Button::kCross});
  ASSERT_TRUE(manager_.cameraActive());
  const float radius = manager_.camera()->GetRadius();
  Frame({Button::kCross, Button::kRight});
  EXPECT_FLOAT_EQ(manager_.camera()->GetRadius(), radius + 0.5f);
  for (int i = 0; i < 200; ++i) Frame({Button::kCross, Button::kLeft});
  EXPECT_FLOAT_EQ(manager_.camera()->GetRadius(), 1.0f);
  for (int i = 0; i < 200; ++i) Frame({Button::kCross, Button::kUp});
  EXPECT_FLOAT_EQ(manager_.camera()->GetElevation(), 89.9f);
  Frame({});
  for (int i = 0; i < 200; ++i) Frame({Button::kCross, Button::kDown});
  EXPECT_FLOAT_EQ(manager_.camera()->GetElevation(), -89.9f);
  EXPECT_GT(camera_.sets, 0);
  // Square moves the target by ten times the step.
  Frame({});
  const float x = manager_.camera()->GetTarget()->x;
  Frame({Button::kSquare, Button::kRight});
  EXPECT_FLOAT_EQ(manager_.camera()->GetTarget()->x, x + 0.5f);
  Frame({});
  Tap({Button::kCross});
  Tap({Button::kCross});
  EXPECT_FALSE(manager_.cameraActive());
}

TEST(OverlayLifetime, HighlightAndListenersReleasedAtTeardown) {
  Pad pad;
  Context context;
  Effect* effect = context.Add(2);
  {
    StateManager manager(&pad, nullptr, nullptr, nullptr);
    manager.SetContext(&context);
    manager.Enable();
    manager.Update();
    ASSERT_EQ(manager.selectedUnit(), effect->units[0].get());
    EXPECT_TRUE(manager.IsUnitHighlighted(effect->units[0].get(), nullptr));
    EXPECT_FALSE(manager.IsUnitHighlighted(effect->units[1].get(), nullptr));
    EXPECT_TRUE(manager.IsEffectDrawEnabled());
    EXPECT_EQ(effect->listeners.size(), 1u);
  }
  EXPECT_TRUE(effect->listeners.empty()) << "the manager stops listening when it goes";
}

struct Texts : ITextOutput {
  std::vector<std::string> white, coloured;
  void DrawText(std::int32_t, std::int32_t, const char* text, const TextColour& colour,
                std::int32_t) override {
    if (colour.r == 0.0f && colour.g == 0.0f && colour.b == 0.0f) return;  // shadow
    (colour.g == 1.0f && colour.b == 1.0f ? white : coloured).emplace_back(text);
  }
};

struct Log : ILogLines {
  std::int32_t GetLineCount(std::int32_t level) const override { return level == 4 ? 20 : 3; }
  const char* GetLine(std::int32_t, std::int32_t) const override { return "warned"; }
  void PrintAll(std::int32_t) const override {}
};

TEST(OverlayPages, WarningPageAndRestraintLimits) {
  Pad pad;
  Log log;
  Texts texts;
  Context context;
  StateManager manager(&pad, nullptr, &log, &texts);
  manager.SetContext(&context);
  manager.Enable();
  const auto tap = [&](std::initializer_list<int> buttons) {
    for (int b : buttons) pad.record.MarkDown(b);
    manager.Update();
    pad.record.EndFrame();
    manager.Update();
    pad.record.EndFrame();
  };
  tap({Button::kL1, Button::kUp});
  tap({Button::kL1, Button::kUp});
  ASSERT_EQ(manager.page(), 10);
  manager.Draw2D();
  ASSERT_GE(texts.white.size(), 4u);
  EXPECT_EQ(texts.white[0].rfind("vfx StateManager(L1 + u,d,l,r), toggle camera(cross*2)", 0), 0u);
  EXPECT_EQ(texts.white[1].rfind("all per-ave(16666,16666)", 0), 0u);
  EXPECT_EQ(texts.white[2], "warning: page(L1 + l,r), restraint(L2 + l,r), print(sel)");
  EXPECT_EQ(texts.white[3], "page(000/002), restraint(4)");
  tap({Button::kL2, Button::kRight});
  EXPECT_EQ(manager.restraint(), 4) << "no level above 4";
  tap({Button::kL1, Button::kRight});
  EXPECT_EQ(manager.pageList()->page(), 1);
  tap({Button::kL2, Button::kLeft});
  EXPECT_EQ(manager.restraint(), 3);
  EXPECT_EQ(manager.pageList()->pageCount(), 1);
  for (int i = 0; i < 5; ++i) tap({Button::kL2, Button::kLeft});
  EXPECT_EQ(manager.restraint(), 0);
  // Page 11 hides the overlay.
  tap({Button::kL1, Button::kDown});
  texts.white.clear();
  manager.Draw2D();
  EXPECT_TRUE(texts.white.empty());
}

TEST(OverlayPages, EffectPageShowsTheDumps) {
  struct DumpedEffect : Effect {
    bool GetDumpRecord(EffectDumpRecord& record) const override {
      record.line.memo = "dumped";
      record.elapsed = 5000;
      return true;
    }
  };
  struct Printing : IDebugControl {
    bool GetDumpRecord(ControlDumpRecord& record) const override {
      record.classPath = "Vfx.Control.Test";
      record.debugPrint = [](TextCursor& cursor) { cursor.Print("module says %d", 42); };
      return true;
    }
  };
  struct WithControl : Unit {
    Printing control;
    std::int32_t CountControls() const override { return 1; }
    IDebugControl* ControlAt(std::int32_t i) const override {
      return i == 0 ? const_cast<Printing*>(&control) : nullptr;
    }
  };
  Pad pad;
  Texts texts;
  Context context;
  context.effects.push_back(std::make_unique<DumpedEffect>());
  context.effects.back()->units.push_back(std::make_unique<WithControl>());
  StateManager manager(&pad, nullptr, nullptr, &texts);
  manager.SetContext(&context);
  manager.Enable();
  pad.record.MarkDown(Button::kL1);
  pad.record.MarkDown(Button::kDown);
  manager.Update();
  pad.record.EndFrame();
  ASSERT_EQ(manager.page(), 1);
  manager.Draw2D();
  const auto has = [&](const std::string& part) {
    for (const std::string& t : texts.white)
      if (t.find(part) != std::string::npos) return true;
    for (const std::string& t : texts.coloured)
      if (t.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("effect(  0/  1), draw[tri(squ)](on)"));
  EXPECT_TRUE(has("memo(dumped)"));
  EXPECT_TRUE(has("stime(1.0)"));
  EXPECT_TRUE(has("control(  0/  1)"));
  EXPECT_TRUE(has("Vfx.Control.Test)"));
  EXPECT_TRUE(has("module says 42"));
}

TEST(OverlayPages, StatisticsSwitchResourceAndThreadPages) {
  struct Resources : Context {
    bool GetResourceDump(ResourceDumpRecord& record) const override {
      record.kinds[static_cast<std::size_t>(ResourceKind::kTexture)] = {3, 30, 300};
      return true;
    }
    void GetThreadTimings(std::vector<ThreadTimingRecord>& threads) const override {
      threads.assign(2, ThreadTimingRecord{5, 6, 7, 8});
    }
  };
  Pad pad;
  Texts texts;
  Resources context;
  std::vector<bool> switches;
  {
    StateManager manager(&pad, nullptr, nullptr, &texts);
    manager.SetStatisticsSwitch([&switches](bool on) { switches.push_back(on); });
    manager.SetContext(&context);
    manager.Enable();
    const auto toPage = [&](int page) {
      while (manager.page() != page) {
        pad.record.MarkDown(Button::kL1);
        pad.record.MarkDown(Button::kDown);
        manager.Update();
        pad.record.EndFrame();
        manager.Update();
        pad.record.EndFrame();
      }
    };
    const auto has = [&](const std::string& text) {
      return std::find(texts.white.begin(), texts.white.end(), text) != texts.white.end();
    };
    toPage(6);
    manager.Draw2D();
    EXPECT_TRUE(has("resource intermediate data         count(   3), size(      30), bin(     300)"));
    EXPECT_TRUE(has("texture        count(   3), size(      30), bin(     300)"));
    toPage(7);
    texts.white.clear();
    manager.Draw2D();
    EXPECT_TRUE(has("multi thread on"));
    EXPECT_TRUE(has("effect thread count(2)"));
    EXPECT_TRUE(has("      1       5,       6,       7,       8"));
    manager.Disable();
    manager.Enable();
  }
  EXPECT_EQ(switches, (std::vector<bool>{true, false, true, false})) << "cleared when the overlay goes";
}

TEST(OverlaySelection, WantedControlIsFoundByItsIndexOfControl) {
  struct Control : IDebugControl {};
  // A unit whose controls move: the wanted control is found where it now is.
  struct Moving : Unit {
    std::vector<Control*> controls;
    std::int32_t CountControls() const override { return static_cast<std::int32_t>(controls.size()); }
    IDebugControl* ControlAt(std::int32_t i) const override {
      return i >= 0 && i < CountControls() ? controls[static_cast<std::size_t>(i)] : nullptr;
    }
  };
  Control a, b, c;
  Pad pad;
  Context context;
  context.Add();
  auto moving = std::make_unique<Moving>();
  Moving* unit = moving.get();
  unit->controls = {&a, &b, &c};
  context.effects.back()->units.push_back(std::move(moving));
  StateManager manager(&pad, nullptr, nullptr, nullptr);
  manager.SetContext(&context);
  manager.Enable();
  const auto frame = [&](std::initializer_list<int> buttons) {
    for (int button : buttons) pad.record.MarkDown(button);
    manager.Update();
    pad.record.EndFrame();
  };
  for (int i = 0; i < 3; ++i) {
    frame({Button::kL1, Button::kDown});
    frame({});
  }
  ASSERT_EQ(manager.page(), 3);
  frame({Button::kL1, Button::kRight});
  frame({});
  EXPECT_EQ(manager.selectedControl(), &b);
  EXPECT_EQ(unit->IndexOfControl(&c), 2);
  EXPECT_EQ(unit->IndexOfControl(nullptr), -1);
  unit->controls = {&b, &c};  // a went: b is now first
  frame({});
  EXPECT_EQ(manager.selectedControl(), &b);
  EXPECT_EQ(manager.shownIndex(StateManager::kControl), 0);
  unit->controls = {&c};  // b went: the index is clamped
  frame({});
  EXPECT_EQ(manager.selectedControl(), &c);
  // The highlight: the selected unit, restricted on request to its selected control.
  EXPECT_TRUE(manager.IsUnitHighlighted(unit, &a));
  EXPECT_FALSE(manager.IsUnitHighlighted(nullptr, &c));
  manager.SetControlHighlightOnly(true);
  EXPECT_FALSE(manager.IsUnitHighlighted(unit, &a));
  EXPECT_TRUE(manager.IsUnitHighlighted(unit, &c));
}

TEST(StepSpeed, AcceleratesWithHeldFrames) {
  struct Case {
    int held;
    float extra;
  };
  for (const Case c : {Case{0, 0.0f}, Case{15, 0.0f}, Case{16, 0.0f}, Case{24, 1.0f}, Case{80, 8.0f},
                       Case{100, 8.0f}, Case{255, 8.0f}}) {
    EXPECT_FLOAT_EQ(StateManager::StepSpeed(3.0f, c.held), 3.0f + c.extra) << c.held;
  }
}

TEST(Timing, PeakHoldsThirtySamplesThenDrops) {
  TimingEntry entry;
  entry.Sample(50);
  EXPECT_EQ(entry.peak, 50u);
  for (int i = 0; i < 30; ++i) entry.Sample(10);
  EXPECT_EQ(entry.peak, 50u);
  entry.Sample(10);
  EXPECT_EQ(entry.peak, 0u);
  entry.Sample(10);
  EXPECT_EQ(entry.peak, 10u);

  TimingGroup group;
  group.SampleSlots({1, 2, 3, 4, 5, 6}, 7, 8);
  group.SampleSlots({0, 0, 0, 0, 0, 0}, 1, 0);
  EXPECT_EQ(group.entries[TimingGroup::kTotal].value, 1u);
  EXPECT_EQ(group.entries[TimingGroup::kTotal].peak, 28u);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
