#pragma once

// An effect instance's effect as the layout clips drive it: started at a
// tick, switched on and off, asked whether it ended, released, placed, and
// its effect faded out or told to end its loop. It speaks to the layout's
// effect manipulator; what only the layout system's own manipulator offers
// (the ended mark, the vector, the effect object) is found by a type test
// and answered neutrally without it.

#include <cstdint>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"
#include "src/Lay/Library/Kinds/KindServices.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Vfx {
class ILayEffectManipulator;
}
namespace YORB::Ulka::Engine::Common::ISceneObject {
class IEffect;
}

namespace Application::Scene::Actor::Map::LayoutSystem {

class VfxClipEffectHandle;

// The effect object a layout effect manipulator holds now; null without
// one, or for a manipulator of another effect manager.
YORB::Ulka::Engine::Common::ISceneObject::IEffect* CurrentLayoutEffect(
    YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindEffectManipulator* effect);

// The effect the handle currently drives; the effect object may change at
// each (re)start, so it is looked up at every call.
class VfxClipEffect final : public Application::Scene::Cut::Clip::ILayoutEffect {
 public:
  explicit VfxClipEffect(const VfxClipEffectHandle& handle) : handle_(handle) {}
  void StartFadeOut(std::int32_t ticks) override;
  // The mode goes to the effect's root control.
  void SetRootMode(std::int32_t mode) override;
  // On asks the effect's looping units to stop looping; the effect keeps no
  // way to loop again, so off changes nothing.
  void SetLoopEnd(bool on) override;

 private:
  const VfxClipEffectHandle& handle_;
};

class VfxClipEffectHandle final : public Application::Scene::Cut::Clip::ILayEffectManipulator {
 public:
  // The bit of the effect's end request that stops its looping units.
  static constexpr std::uint32_t kLoopEndBit = 1;

  explicit VfxClipEffectHandle(
      YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindEffectManipulator& effect);
  VfxClipEffectHandle(const VfxClipEffectHandle&) = delete;
  VfxClipEffectHandle& operator=(const VfxClipEffectHandle&) = delete;

  YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindEffectManipulator& GetManipulator() const {
    return manipulator_;
  }

  void Start(std::int32_t startTicks) override { manipulator_.Restart(startTicks); }
  void SetEffectSwitch(bool on) override { manipulator_.SetVisible(on); }
  bool IsFinished() const override;
  void Stop() override { manipulator_.Kill(); }
  // Null while the manipulator holds no effect.
  Application::Scene::Cut::Clip::ILayoutEffect* GetEffect() override;
  void SetTransform(const Application::Scene::Cut::Clip::Matrix4& matrix) override {
    manipulator_.SetTransform(matrix);
  }
  void SetVector(const Application::Scene::Cut::Clip::Vector4& value) override;

  // The effect object the manipulator holds now; null without one.
  YORB::Ulka::Engine::Common::ISceneObject::IEffect* CurrentEffect() const;

 private:
  YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds::IKindEffectManipulator& manipulator_;
  YORB::Ulka::Engine::Lay::Default::External::Vfx::ILayEffectManipulator* layoutManipulator_;
  VfxClipEffect effect_;
};

}  // namespace Application::Scene::Actor::Map::LayoutSystem
