// The debug phases: the 3D phase works only while a printer bounds switch
// is on; the forced switch boxes every effect in white.

#include "src/Vfx/Vek/Debug/DebugPhases.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/Fw/Services/PadRepeatRecord.h"
#include "src/Vfx/Vek/Debug/DebugPrinter.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {
namespace {

// Counts the wire boxes drawn and keeps the packed colour of each.
struct BoxCounter : IDebugRenderCore {
  std::vector<std::uint32_t> boxes;
  void GetViewport(std::int32_t& w, std::int32_t& h) const override { w = h = 100; }
  bool GetDepthTest() const override { return true; }
  void SetDepthTest(bool) override {}
  Math::Matrix GetTransform(int) const override {
    Math::Matrix m{};
    m.SetIdentity();
    return m;
  }
  void SetTransform(int, const Math::Matrix&) override {}
  void SetLighting(bool) override {}
  void SetLight(const Math::Vector&, const Math::Vector&, const Math::Vector&) override {}
  void SetLineWidth(float) override {}
  void SetStripRestart(bool) override {}
  void DrawUserPrimitive(int, int, int, const void*, int) override {}
  void DrawUserIndexed(int, int, int, const void* vertices, int count, const std::uint16_t*, int) override {
    if (count == 8) boxes.push_back(static_cast<const DebugVertex*>(vertices)[0].colour);
  }
};

struct BoxedEffect : IDebugEffect {
  std::vector<IDebugEffectListener*> listeners;
  bool HasInstanceTree() const override { return true; }
  bool IsLifeVisible() const override { return true; }
  void SetLifeVisible(bool) override {}
  void Pause() override {}
  void Play() override {}
  std::int32_t MemorySize() const override { return 0; }
  std::int32_t CountUnits() const override { return 0; }
  IDebugUnit* UnitAt(std::int32_t) const override { return nullptr; }
  Math::Vector GetWorldPosition() const override { return {0, 0, 0, 1}; }
  bool GetBounds(Math::Vector& min, Math::Vector& max) const override {
    min = {-1, -1, -1, 1};
    max = {1, 1, 1, 1};
    return true;
  }
  void AddListener(IDebugEffectListener* l) override { listeners.push_back(l); }
  void RemoveListener(IDebugEffectListener*) override { listeners.clear(); }
};

struct TwoEffects : IDebugContext {
  BoxedEffect effects[2];
  std::int32_t CountEffects() const override { return 2; }
  IDebugEffect* EffectAt(std::int32_t i) const override { return const_cast<BoxedEffect*>(&effects[i]); }
  std::int32_t CountGroups() const override { return 0; }
  IDebugEffect* GroupAt(std::int32_t) const override { return nullptr; }
};

struct QuietPad : IPadRecord {
  bool IsHeld(int) const override { return false; }
  bool IsPressed(int) const override { return false; }
  bool IsRepeated(int) const override { return false; }
  std::uint8_t GetPressCount(int) const override { return 0; }
  void ResetPressCount(int) override {}
  std::uint8_t GetHeldFrames(int) const override { return 0; }
};

TEST(DebugPhases, BoundsFollowThePrinterSwitches) {
  QuietPad pad;
  TwoEffects context;
  StateManager overlay(&pad, nullptr, nullptr, nullptr);
  overlay.SetContext(&context);
  overlay.Enable();
  const Printer::Owned printer = Printer::Create();
  ASSERT_NE(printer, nullptr);
  DebugPhases phases(overlay, context, printer.get());
  phases.Update(5000);  // selects the first effect
  ASSERT_EQ(overlay.selectedEffect(), &context.effects[0]);
  const std::uint32_t white = DebugDraw::PackColor(1, 1, 1, 1);
  const Math::Vector blink = StateManager::HighlightColour(overlay.frameCounter());
  const std::uint32_t highlight = DebugDraw::PackColor(blink.x, blink.y, blink.z, blink.w);
  struct Case {
    const char* name;
    std::uint8_t show, force;
    bool works;
    std::vector<std::uint32_t> boxes;
  };
  const Case cases[] = {
      {"both off", 0, 0, false, {}},
      {"display: the selected effect's highlight", 1, 0, true, {highlight}},
      {"forced: the highlight and every effect in white", 0, 1, true, {highlight, white, white}},
  };
  for (const Case& c : cases) {
    BoxCounter core;
    printer->showEffectBounds = c.show;
    printer->forceEffectBounds = c.force;
    EXPECT_EQ(phases.Draw3D(core), c.works) << c.name;
    EXPECT_EQ(core.boxes, c.boxes) << c.name;
  }
  DebugPhases without(overlay, context, nullptr);
  BoxCounter core;
  EXPECT_FALSE(without.Draw3D(core));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
