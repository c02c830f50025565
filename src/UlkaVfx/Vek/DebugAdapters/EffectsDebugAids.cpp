#include "src/UlkaVfx/Vek/DebugAdapters/EffectsDebugAids.h"

#include "src/UlkaVfx/Draw/DrawTimings.h"
#include "src/UlkaVfx/Vek/DebugAdapters/MeasuredTimings.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Thread/EffectThreadManager.h"

namespace Debug = YORB::Ulka::Engine::Vfx::Vek::Debug;

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {

EffectsDebugAids::EffectsDebugAids(Vfx::Vek::Manager& manager, Vfx::Vek::Context& context,
                                   RenderInterface::Core& core, const Debug::Printer* printer,
                                   Fw::Framework::Vek::PadRepeatRecord* pad)
    : manager_(manager),
      engineContext_(context),
      core_(core),
      pad_(pad != nullptr ? std::make_unique<PadRecordAdapter>(*pad) : nullptr),
      context_(std::make_unique<DebugContextAdapter>(context)),
      overlay_(std::make_unique<Debug::StateManager>(pad_.get(), &core_, nullptr, &text_)) {
  overlay_->SetContext(context_.get());
  overlay_->SetStatisticsSwitch([this](bool on) { SwitchStatistics(on); });
  overlay_->SetWatchSink(
      [this](Debug::IDebugEffect* effect, Debug::IDebugUnit* unit, Debug::IDebugControl* control) {
        WatchSelection(manager_.GetFrameStatistics(), Draw::DrawTimings::Instance(), effect, unit, control);
      });
  phases_ = std::make_unique<Debug::DebugPhases>(*overlay_, *context_, printer);
  hooks_ = std::make_unique<EffectsDebugHooks>(*phases_, core_, printer);
  hooks_->SetOverlay(overlay_.get());
  hooks_->SetTimingSource([this] {
    return MeasureFrameTimings(manager_.GetFrameStatistics(), Draw::DrawTimings::Instance().GetTotals());
  });
  manager_.GetFrameStatistics().AddListener(this);
  manager_.SetDebugHooks(hooks_.get());
}

EffectsDebugAids::~EffectsDebugAids() {
  if (manager_.GetDebugHooks() == hooks_.get()) manager_.SetDebugHooks(nullptr);
  // The overlay leaves the effects through the context's faces: it goes
  // first, switching the statistics off and watching nothing as it goes.
  hooks_.reset();
  phases_.reset();
  overlay_.reset();
  context_.reset();
  manager_.GetFrameStatistics().RemoveListener(this);
}

void EffectsDebugAids::SwitchStatistics(bool on) {
  Vfx::Vek::FrameStatistics::SetEnabled(on);
  engineContext_.GetThreadManager().SetWorkTiming(on);
  Draw::DrawTimings::Instance().SetEnabled(on);
}

void EffectsDebugAids::OnFrameStatisticsReset(bool enabled) {
  Draw::DrawTimings& draws = Draw::DrawTimings::Instance();
  draws.ResetTotals();
  draws.SetEnabled(enabled);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
