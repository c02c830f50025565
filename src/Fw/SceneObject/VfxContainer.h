#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "src/Math/Matrix.h"
#include "src/Memory/Object.h"
#include "src/Vfx/SceneObject/IEffect.h"

namespace YORB::Ulka::Engine::Common::ISceneObject {

// The effects an actor plays, as scene objects and cut listeners reach them.
class IVfxContainer {
 public:
  virtual void AddEffect(IEffect* effect) = 0;
  // The index must be below the count.
  virtual void RemoveEffectAt(std::int32_t index) = 0;
  // Nothing when the effect is not in the list.
  virtual void RemoveEffect(IEffect* effect) = 0;
  virtual void RemoveAllEffects() = 0;
  virtual std::int32_t GetEffectCount() const = 0;
  virtual IEffect* GetEffect(std::int32_t index) const = 0;
  virtual void SetWorldMatrix(const Math::Matrix& matrix) = 0;
  virtual ~IVfxContainer() = default;
  virtual void ContainerHook8(std::intptr_t) {}
  // The listener operations, reached through this face too.
  virtual void OnEffectEnded(IEffect* effect) = 0;
  virtual void OnEffectReleased(IEffect* effect) = 0;
};

}  // namespace YORB::Ulka::Engine::Common::ISceneObject

namespace YORB::Ulka::Engine::Fw::SceneObject {

class Actor;
using Common::ISceneObject::IEffect;
using Common::ISceneObject::IEffectListener;
using Common::ISceneObject::IVfxContainer;

// The effects an actor plays: it listens to each, starts it, forwards the
// actor's matrix, deletes an effect once it reports its end and forgets an
// effect that is being destroyed. It never deletes an effect on removal. List
// changes are locked (effects report from the effects engine's threads; the
// lock is re-entrant because deleting an ended effect makes it report its
// release back here); count, get and matrix forwarding are scene-thread
// calls without the lock.
class VfxContainer : public IEffectListener, public IVfxContainer, public Memory::Object {
 public:
  static constexpr std::size_t kReservedEffects = 16;

  explicit VfxContainer(Actor* actor);
  ~VfxContainer() override;
  VfxContainer(const VfxContainer&) = delete;
  VfxContainer& operator=(const VfxContainer&) = delete;

  void AddEffect(IEffect* effect) override;
  void RemoveEffectAt(std::int32_t index) override;
  void RemoveEffect(IEffect* effect) override;
  void RemoveAllEffects() override;
  std::int32_t GetEffectCount() const override { return static_cast<std::int32_t>(effects_.size()); }
  IEffect* GetEffect(std::int32_t index) const override;
  void SetWorldMatrix(const Math::Matrix& matrix) override;

  void OnEffectStarted(IEffect*) override {}
  void OnEffectLoopEnd(IEffect*) override {}
  // The effect is over: it is deleted (which reports its release).
  void OnEffectEnded(IEffect* effect) override;
  // The effect is going away: it leaves the list without being asked to
  // drop this listener.
  void OnEffectReleased(IEffect* effect) override;

  Actor* GetActor() const { return actor_; }

 private:
  Actor* actor_;
  std::vector<IEffect*> effects_;
  std::recursive_mutex lock_;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
