#pragma once

// The draw surroundings (option word, draw environment, light set, colour)
// of the effects-engine effects, kept beside them: the engine's effects have
// no room for them, and child effects and group members have no wrapper of
// their own. A record lives as long as its effect; the effects' unit
// drawables read it (their own effect's, else their parent effect's).

#include <cstddef>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "src/UlkaVfx/Draw/EffectDrawSurroundings.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/Effect/EffectListener.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

class EffectDrawSettings final : private Vfx::Vek::IEffectListener {
 public:
  using Surroundings = Draw::EffectDrawSurroundings;
  using Change = std::function<void(Surroundings&)>;

  // The one index of the process (effects are made on the scene thread;
  // drawables may read from the renderer's threads, so it is locked).
  static EffectDrawSettings& Instance();

  EffectDrawSettings() = default;
  ~EffectDrawSettings() override;
  EffectDrawSettings(const EffectDrawSettings&) = delete;
  EffectDrawSettings& operator=(const EffectDrawSettings&) = delete;

  // Scene thread, outside the context's passes (it walks the context's
  // list of effects). Applies `change` to the record of `effect` and to that
  // of every effect of its context below it (children, their children, ...;
  // group members are not in the context's list and are reached through
  // their group), making records (from the defaults) where there are none.
  void Apply(Vfx::Vek::Effect& effect, const Change& change);
  // The record of `effect`, else its parent's (an effect made below it after
  // the last change), else the defaults.
  Surroundings Find(const Vfx::Vek::BaseUpdatableEffect* effect) const;
  bool Has(const Vfx::Vek::BaseUpdatableEffect* effect) const;
  // Drops the record (the effect is going away).
  void Forget(const Vfx::Vek::BaseUpdatableEffect* effect);
  std::size_t GetRecordCount() const;

 private:
  void ApplyOne(Vfx::Vek::Effect& effect, const Change& change);

  // Vfx::Vek::IEffectListener: a released effect loses its record.
  void OnEffectReleased(Vfx::Vek::BaseUpdatableEffect* effect) override { Forget(effect); }
  void OnEffectStarted(Vfx::Vek::BaseUpdatableEffect*) override {}
  void OnEffectLoopEnd(Vfx::Vek::BaseUpdatableEffect*) override {}
  void OnEffectEnded(Vfx::Vek::BaseUpdatableEffect*) override {}

  mutable std::mutex mutex_;
  std::unordered_map<const Vfx::Vek::BaseUpdatableEffect*, Surroundings> records_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
