#include "src/UlkaVfx/Vek/DebugAdapters/EffectsDebugAids.h"

#include "src/Vfx/Vek/Core/Manager.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {

EffectsDebugAids::EffectsDebugAids(Vfx::Vek::Manager& manager, Vfx::Vek::Context& context,
                                   RenderInterface::Core& core, const Debug::Printer* printer,
                                   Fw::Framework::Vek::PadRepeatRecord* pad)
    : manager_(manager),
      core_(core),
      pad_(pad != nullptr ? std::make_unique<PadRecordAdapter>(*pad) : nullptr),
      context_(std::make_unique<DebugContextAdapter>(context)),
      overlay_(std::make_unique<Debug::StateManager>(pad_.get(), &core_, nullptr, &text_)) {
  overlay_->SetContext(context_.get());
  phases_ = std::make_unique<Debug::DebugPhases>(*overlay_, *context_, printer);
  hooks_ = std::make_unique<EffectsDebugHooks>(*phases_, core_, printer);
  hooks_->SetOverlay(overlay_.get());
  manager_.SetDebugHooks(hooks_.get());
}

EffectsDebugAids::~EffectsDebugAids() {
  if (manager_.GetDebugHooks() == hooks_.get()) manager_.SetDebugHooks(nullptr);
  // The overlay leaves the effects through the context's faces: it goes first.
  hooks_.reset();
  phases_.reset();
  overlay_.reset();
  context_.reset();
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
