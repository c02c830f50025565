#include "Application/Scene/EffectDrawables.h"

#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/UlkaVfx/Draw/DrawTimings.h"
#include "src/UlkaVfx/Vek/Effect/UnitDrawables.h"
#include "src/Vfx/Vek/Core/Context.h"

namespace Application::Scene {

namespace Engine = YORB::Ulka::Engine;
using Drawable = Engine::Vfx::IVfxObject::IDrawableObject;

EffectDrawables::EffectDrawables()
    : detached_(std::make_unique<Engine::UlkaVfx::Vek::UnitDrawableFactory>(nullptr, nullptr)) {}

EffectDrawables::~EffectDrawables() = default;

bool EffectDrawables::Install(Engine::Vfx::Vek::Context* context,
                              Engine::Dw::Renderer::DrawManager* drawManager,
                              Engine::UlkaVfx::Vek::Resource::UlkaResourceReference* resources) {
  if (context == nullptr || drawManager == nullptr || context_ != nullptr) return false;
  // A unit drawable's release request holds the context's draw lock.
  std::recursive_mutex* drawLock = &context->GetThreadManager().DrawLock();
  attached_ = std::make_unique<Engine::UlkaVfx::Vek::UnitDrawableFactory>(drawManager, drawLock);
  detached_ = std::make_unique<Engine::UlkaVfx::Vek::UnitDrawableFactory>(nullptr, drawLock);
  attached_->SetResourceReference(resources);
  detached_->SetResourceReference(resources);
  context_ = context;
  context->SetUnitDrawableFactory(this);
  statistics_ = context->GetFrameStatistics();
  if (statistics_ != nullptr) statistics_->AddListener(this);
  return true;
}

void EffectDrawables::Detach() {
  const std::lock_guard<std::mutex> guard(lock_);
  if (attached_ == nullptr) return;
  for (Drawable* drawable : registered_) attached_->SetRegistered(*drawable, false);
  registered_.clear();
  attached_.reset();
}

void EffectDrawables::Uninstall() {
  if (context_ == nullptr) return;
  if (context_->GetUnitDrawableFactory() == this) context_->SetUnitDrawableFactory(nullptr);
  if (statistics_ != nullptr) statistics_->RemoveListener(this);
  statistics_ = nullptr;
  context_ = nullptr;
}

std::int32_t EffectDrawables::GetRegisteredCount() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return static_cast<std::int32_t>(registered_.size());
}

std::int32_t EffectDrawables::GetLiveCount() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return live_;
}

void EffectDrawables::OnFrameStatisticsReset(bool enabled) {
  Engine::UlkaVfx::Draw::DrawTimings& timings = Engine::UlkaVfx::Draw::DrawTimings::Instance();
  timings.ResetTotals();
  timings.SetEnabled(enabled);
}

Drawable* EffectDrawables::CreateDrawable(Engine::Vfx::Vek::Unit::UnitNode& unit) {
  const std::lock_guard<std::mutex> guard(lock_);
  Engine::UlkaVfx::Vek::UnitDrawableFactory& factory = attached_ != nullptr ? *attached_ : *detached_;
  Drawable* drawable = factory.CreateDrawable(unit);
  if (drawable != nullptr) ++live_;
  return drawable;
}

void EffectDrawables::SetRegistered(Drawable& drawable, bool registered) {
  const std::lock_guard<std::mutex> guard(lock_);
  if (attached_ == nullptr) return;
  const bool known = registered_.count(&drawable) != 0;
  if (registered == known) return;
  attached_->SetRegistered(drawable, registered);
  if (registered)
    registered_.insert(&drawable);
  else
    registered_.erase(&drawable);
}

void EffectDrawables::ReleaseDrawable(Drawable& drawable) {
  const std::lock_guard<std::mutex> guard(lock_);
  // A drawable still in the draw manager leaves it before it is freed (the
  // layer would keep a pointer to freed memory).
  if (registered_.erase(&drawable) != 0 && attached_ != nullptr) attached_->SetRegistered(drawable, false);
  detached_->ReleaseDrawable(drawable);
  --live_;
}

}  // namespace Application::Scene
