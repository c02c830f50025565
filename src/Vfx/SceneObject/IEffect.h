#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Vfx/Common/MathConstants.h"
#include "src/Vfx/IVfxObject/IActor.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawEnv;
class LightSet;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

// The engine-wide face of a visual effect. Scene objects, cut clips, the
// layout system and the application hold effects only through it; the
// adapter's effect wrappers implement it over the effects engine's own
// effect classes.

namespace YORB::Ulka::Engine::Common::ISceneObject {

class IEffect;

// What an effect tells the engine code that listens to it. Effects report
// from the thread that runs the effects context's passes, which may be an
// effect thread. A listener may destroy the effect while it is told that the
// effect ended; the effect then stops telling anyone.
class IEffectListener {
 public:
  virtual void OnEffectStarted(IEffect* effect) = 0;
  virtual void OnEffectLoopEnd(IEffect*) {}
  virtual void OnEffectEnded(IEffect* effect) = 0;
  // The effect is being destroyed: its address must not be used afterwards.
  virtual void OnEffectReleased(IEffect* effect) = 0;
  virtual ~IEffectListener() = default;
};

// Effect kinds that GetEffectType answers.
enum EffectType : std::int32_t {
  kUnconformableEffect = 0,
  kSingleEffect = 1,
  kGroupEffect = 2,
};

// Operations whose meaning only their callers in the control modules fix
// keep neutral names. Frames are engine ticks (300000 a second).
class IEffect {
 public:
  // Destroys the whole effect; its listeners hear OnEffectReleased first.
  virtual ~IEffect() = default;
  virtual std::int32_t GetEffectType() const = 0;
  virtual void Kill(bool releaseNow) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Replay() = 0;
  virtual bool IsPlaying() const = 0;
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  virtual bool IsPlayingThisFrame() const = 0;
  virtual bool IsDelayed() const = 0;
  virtual bool IsFinished() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  // Bit 0 asks looping units to stop looping: the effect stops emitting.
  virtual void RequestEnd(std::uint32_t bits) = 0;
  virtual void Hook17(std::intptr_t value) = 0;
  virtual void Hook18() = 0;
  virtual std::int32_t GetElapsedFrames() const = 0;
  virtual std::int32_t GetSourceInfo() const = 0;
  virtual void SetRootValue(std::intptr_t value) = 0;
  virtual const Math::Vector* GetRootVector() const = 0;
  virtual const Math::Vector* GetRootState() const = 0;
  virtual void SetMatrixA(const Math::Matrix& matrix) = 0;
  virtual void SetMatrixB(const Math::Matrix& matrix) = 0;
  virtual const Math::Matrix* GetMatrixA() const = 0;
  virtual const Math::Matrix* GetMatrixB() const = 0;
  virtual const Math::Matrix* GetWorldMatrix() const = 0;
  virtual const Vfx::Common::Box* GetBoundingBox() const = 0;
  virtual void SetScreenPosition(const Math::Vector& position) = 0;
  virtual const Math::Vector* GetScreenPosition() const = 0;
  virtual bool SetActorByKey(Vfx::IVfxObject::IActor* actor, std::int32_t keyA, std::int32_t keyB) = 0;
  virtual bool SetActorById(Vfx::IVfxObject::IActor* actor, std::uint32_t id) = 0;
  virtual bool SetActorAt(Vfx::IVfxObject::IActor* actor, std::uint8_t slot) = 0;
  // No listener twice; removing one that is not registered changes nothing.
  virtual void AddListener(IEffectListener* listener) = 0;
  virtual void RemoveListener(IEffectListener* listener) = 0;
  virtual void AddRemainingFrames(std::int32_t frames) = 0;
  virtual void ResetRemainingFrames() = 0;
  virtual void Delay(std::int32_t frames) = 0;
  virtual void SetLifeMode(std::int32_t value) = 0;
  virtual void SetLifeFrame(std::int32_t value) = 0;
  virtual void SetLifeLength(std::int32_t value) = 0;
  virtual void FadeOut(std::int32_t frames) = 0;
  virtual std::uint8_t GetLifeState() const = 0;
  virtual void SetSpeed(float speed) = 0;
  virtual void Hook44(std::intptr_t value) = 0;
  virtual void SetDrawValueA(std::int32_t value) = 0;
  virtual std::int32_t GetDrawValueA() const = 0;
  virtual void SetDrawValueB(std::int32_t value) = 0;
  virtual std::int32_t GetDrawValueB() const = 0;
  virtual void SetUserValue(std::int32_t value) = 0;
  virtual std::int32_t GetUserValue() const = 0;
  virtual void SetRootValueA(std::intptr_t value) = 0;
  virtual void SetRootValueB(std::intptr_t value) = 0;
  virtual std::uint8_t GetRootFlagC() const = 0;
  virtual std::intptr_t SetRootValueC(std::intptr_t value) = 0;
  virtual bool SetControlValue(const char* name, std::intptr_t a, std::intptr_t b) = 0;

  // What the effect draws with, set by its owner (a layout instance's
  // weather binding, a character's model state and lights): the value is
  // kept by the effect and handed to each of its child effects (a group's
  // members), and the effect's drawables take the draw environment and light
  // set for their lights and fog. Null: the renderer's default environment
  // and the environment's own light set. The defaults here keep nothing,
  // for effects that draw nothing.
  virtual void SetOption(std::uint32_t option) { (void)option; }
  virtual std::uint32_t GetOption() const { return 0; }
  virtual void SetDrawEnvironment(Dw::Renderer::DrawEnv* environment) { (void)environment; }
  virtual Dw::Renderer::DrawEnv* GetDrawEnvironment() const { return nullptr; }
  virtual void SetLightSet(Dw::Renderer::LightSet* lightSet) { (void)lightSet; }
  virtual Dw::Renderer::LightSet* GetLightSet() const { return nullptr; }
  // The draw object's colour (red, green, blue, alpha), kept like the others.
  virtual void SetColor(const Math::Vector& rgba) { (void)rgba; }
  virtual Math::Vector GetColor() const { return Math::Vector{1.0f, 1.0f, 1.0f, 1.0f}; }
};

}  // namespace YORB::Ulka::Engine::Common::ISceneObject
