// The effects debug aids as the effects manager's debug hooks: the 3D phase
// works only while a bounds switch is on, the forced switch boxes every
// effect once (the phases do it; the effects are not asked again), and the
// effects' own boxes reach the same render core.

#include "src/UlkaVfx/Vek/DebugAdapters/EffectsDebugHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Fw/Services/PadRepeatRecord.h"
#include "src/UlkaVfx/Vek/DebugAdapters/ContextAdapter.h"
#include "src/UlkaVfx/Vek/DebugAdapters/PadRecordAdapter.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Debug/DebugPrinter.h"
#include "src/Vfx/Vek/Debug/StateManager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "tools/EffectData/EffectRecordWriter.h"
#include "tools/EffectData/SampleParticleEffects.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {
namespace {

namespace Tool = Corvane::Tools::EffectData;
namespace VekCore = Vfx::Vek;
namespace Debug = Vfx::Vek::Debug;

constexpr std::int64_t kHookFrame = 5000;

// Counts the draws that reach the core.
class CountingCore final : public Debug::IDebugRenderCore {
 public:
  CountingCore() {
    for (Math::Matrix& m : transforms) m.SetIdentity();
  }
  void GetViewport(std::int32_t& w, std::int32_t& h) const override {
    w = 640;
    h = 480;
  }
  bool GetDepthTest() const override { return depth; }
  void SetDepthTest(bool enabled) override { depth = enabled; }
  Math::Matrix GetTransform(int slot) const override { return transforms[slot]; }
  void SetTransform(int slot, const Math::Matrix& m) override { transforms[slot] = m; }
  void SetLighting(bool) override {}
  void SetLight(const Math::Vector&, const Math::Vector&, const Math::Vector&) override {}
  void SetLineWidth(float) override {}
  void SetStripRestart(bool) override {}
  void DrawUserPrimitive(int, int, int, const void*, int) override { ++draws; }
  void DrawUserIndexed(int, int, int, const void*, int, const std::uint16_t*, int) override { ++draws; }
  Math::Matrix transforms[3];
  bool depth = true;
  int draws = 0;
};

class DebugHooksFixture : public ::testing::Test {
 protected:
  DebugHooksFixture() {
    context_ = manager_.CreateDefaultContext();
    context_->SetControlModuleTable(Vfx::VekControl::Controls::EngineControlModuleTable());
    VekCore::Effect::Install(*context_);
    const std::vector<std::uint8_t> image =
        Tool::WriteInstanceRecord(Tool::SampleSparksEffect(200 * static_cast<std::int32_t>(kHookFrame)));
    std::string error;
    data_ = context_->CreateEffectData(image.data(), image.size(), &error);
    EXPECT_NE(data_, nullptr) << error;
    adapter_ = std::make_unique<DebugContextAdapter>(*context_);
    overlay_ = std::make_unique<Debug::StateManager>(&pad_, nullptr, nullptr, nullptr);
    overlay_->SetContext(adapter_.get());
    phases_ = std::make_unique<Debug::DebugPhases>(*overlay_, *adapter_, printer_.get());
    hooks_ = std::make_unique<EffectsDebugHooks>(*phases_, core_, printer_.get());
    manager_.SetDebugHooks(hooks_.get());
  }
  ~DebugHooksFixture() override {
    manager_.SetDebugHooks(nullptr);
    hooks_.reset();
    phases_.reset();
    overlay_.reset();
    adapter_.reset();
    context_->DestroyAllEffects();
  }
  void Run() {
    std::int64_t ticks = kHookFrame;
    manager_.UpdateRoot(ticks);
    manager_.UpdateGraph();
    manager_.UpdateLate();
    manager_.ConstructDraw();
    manager_.Settle();
  }

  VekCore::Manager manager_;
  VekCore::Context* context_ = nullptr;
  std::unique_ptr<VekCore::Data::Effect> data_;
  Fw::Framework::Vek::PadRepeatRecord record_;
  PadRecordAdapter pad_{record_};
  Debug::Printer::Owned printer_ = Debug::Printer::Create();
  CountingCore core_;
  std::unique_ptr<DebugContextAdapter> adapter_;
  std::unique_ptr<Debug::StateManager> overlay_;
  std::unique_ptr<Debug::DebugPhases> phases_;
  std::unique_ptr<EffectsDebugHooks> hooks_;
};

TEST_F(DebugHooksFixture, TheBoundsSwitchesDecideWhatTheThreeDPhaseDraws) {
  ASSERT_NE(printer_, nullptr);
  VekCore::Effect* effect = VekCore::Effect::Create(*context_, *data_, nullptr);
  ASSERT_NE(effect, nullptr);
  effect->Play();
  Run();

  // One box through the hooks' drawer: what a forced box of one effect costs.
  const Math::Vector white{1, 1, 1, 1};
  Math::Matrix identity;
  identity.SetIdentity();
  hooks_->DrawBox(Math::Vector{-1, -1, -1, 1}, Math::Vector{1, 1, 1, 1}, identity, white);
  const int oneBox = core_.draws;
  ASSERT_GT(oneBox, 0);
  EXPECT_FALSE(hooks_->ForcesBounds());
  EXPECT_EQ(hooks_->GetBoundsDrawer(), hooks_.get());

  const struct {
    const char* name;
    std::uint8_t show;
    std::uint8_t force;
    bool wants3D;
    int boxes;
  } cases[] = {
      {"SwitchesOff", 0, 0, false, 0},
      {"ShowBounds", 1, 0, true, 0},
      {"ForcedBounds", 0, 1, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    printer_->showEffectBounds = c.show;
    printer_->forceEffectBounds = c.force;
    EXPECT_EQ(hooks_->Wants3D(), c.wants3D);
    core_.draws = 0;
    manager_.DrawDebug3D();
    EXPECT_EQ(core_.draws, c.boxes * oneBox);
  }
  printer_->showEffectBounds = 0;
  printer_->forceEffectBounds = 0;

  // The draw preparation follows the overlay's selection: no overlay or no
  // selected unit selects no control.
  const VekCore::Control::ControlNode* node = effect->DrawOrder()[0]->DrawControls()[0];
  EXPECT_FALSE(hooks_->SelectsForDrawing(*node));
  hooks_->SetOverlay(overlay_.get());
  EXPECT_EQ(overlay_->selectedUnit(), nullptr);
  EXPECT_FALSE(hooks_->SelectsForDrawing(*node));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
