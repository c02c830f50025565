#pragma once

#include <cstddef>
#include <vector>

#include "src/Vfx/SceneObject/IEffect.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

// The listeners an effect wrapper tells through the engine face: insertion
// order, no pointer twice, not owned. The ended delivery walks a snapshot of
// at most kCapacity entries, so registrations beyond it are refused (a longer
// list would leave listeners out of the snapshot).
class EngineListenerList {
 public:
  using Listener = Common::ISceneObject::IEffectListener;
  static constexpr std::size_t kCapacity = 256;

  // False when the listener is null, already present or the list is full.
  bool Add(Listener* listener);
  // Removes the first equal entry; others keep their order.
  void Remove(Listener* listener);
  bool Contains(const Listener* listener) const;
  std::size_t Size() const { return listeners_.size(); }
  const std::vector<Listener*>& Snapshot() const { return listeners_; }

 private:
  std::vector<Listener*> listeners_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
