#include "Application/Scene/Actor/Map/LayoutSystem/VfxClipEffectHandle.h"

#include "src/Lay/Default/External/Vfx/ILayEffectManipulator.h"
#include "src/Vfx/SceneObject/IEffect.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace ClipSeams = Application::Scene::Cut::Clip;
namespace LayKinds = YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds;

namespace LayVfx = YORB::Ulka::Engine::Lay::Default::External::Vfx;

YORB::Ulka::Engine::Common::ISceneObject::IEffect* CurrentLayoutEffect(
    LayKinds::IKindEffectManipulator* effect) {
  auto* layout = dynamic_cast<LayVfx::ILayEffectManipulator*>(effect);
  return layout != nullptr ? layout->GetEffect() : nullptr;
}

void VfxClipEffect::StartFadeOut(std::int32_t ticks) {
  if (auto* effect = handle_.CurrentEffect()) effect->FadeOut(ticks);
}

void VfxClipEffect::SetRootMode(std::int32_t mode) {
  if (auto* effect = handle_.CurrentEffect()) effect->SetRootValue(mode);
}

void VfxClipEffect::SetLoopEnd(bool on) {
  if (!on) return;
  if (auto* effect = handle_.CurrentEffect()) effect->RequestEnd(VfxClipEffectHandle::kLoopEndBit);
}

VfxClipEffectHandle::VfxClipEffectHandle(LayKinds::IKindEffectManipulator& effect)
    : manipulator_(effect),
      layoutManipulator_(dynamic_cast<LayVfx::ILayEffectManipulator*>(&effect)),
      effect_(*this) {}

bool VfxClipEffectHandle::IsFinished() const {
  return layoutManipulator_ != nullptr && layoutManipulator_->IsEnded();
}

ClipSeams::ILayoutEffect* VfxClipEffectHandle::GetEffect() {
  return CurrentEffect() != nullptr ? &effect_ : nullptr;
}

void VfxClipEffectHandle::SetVector(const ClipSeams::Vector4& value) {
  if (layoutManipulator_ != nullptr) layoutManipulator_->SetEffectVector(value);
}

YORB::Ulka::Engine::Common::ISceneObject::IEffect* VfxClipEffectHandle::CurrentEffect() const {
  return layoutManipulator_ != nullptr ? layoutManipulator_->GetEffect() : nullptr;
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
