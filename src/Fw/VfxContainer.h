#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "src/Math/Matrix.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

class Actor;
class IEffectListener;

// An effect of the effects engine as the container drives it.
class IEffect {
 public:
  virtual ~IEffect() = default;
  virtual void Start() = 0;
  virtual void SetMatrix(const Math::Matrix& matrix) = 0;
  virtual void AddListener(IEffectListener* listener) = 0;
  virtual void RemoveListener(IEffectListener* listener) = 0;
};

// What effects report back; may be called on the effects engine's threads.
class IEffectListener {
 public:
  virtual void OnEffectEvent(IEffect* effect) = 0;
  virtual void OnEffectNotice() {}
  // Objects an effect hands back for deletion.
  virtual void OnEffectDiscard(Memory::Object* object) = 0;
  virtual void OnEffectDetached(IEffect* effect) = 0;
  virtual ~IEffectListener() = default;
};

class IVfxContainer {
 public:
  virtual void AddEffect(IEffect* effect) = 0;
  virtual void RemoveEffectAt(std::int32_t index) = 0;
  virtual void RemoveEffect(IEffect* effect) = 0;
  virtual void RemoveAllEffects() = 0;
  virtual std::int32_t GetEffectCount() const = 0;
  virtual IEffect* GetEffect(std::int32_t index) const = 0;
  virtual void SetWorldMatrix(const Math::Matrix& matrix) = 0;
  virtual ~IVfxContainer() = default;
};

// The effects an actor plays: it listens to each, starts it, forwards the
// actor's matrix, forgets effects that detach themselves and deletes what
// they hand back. Changes of the list are locked (effects report from their
// own threads); count, get and matrix forwarding are scene-thread calls.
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

  void OnEffectEvent(IEffect*) override {}
  void OnEffectDiscard(Memory::Object* object) override;
  void OnEffectDetached(IEffect* effect) override;

  Actor* GetActor() const { return actor_; }

 private:
  Actor* actor_;
  std::vector<IEffect*> effects_;
  std::recursive_mutex lock_;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
