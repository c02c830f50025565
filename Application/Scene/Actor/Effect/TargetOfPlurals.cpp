#include "Application/Scene/Actor/Effect/TargetOfPlurals.h"

namespace Application::Scene::Actor::Effect {

void TargetOfPlurals::Init() {
  ids_.fill(kEmpty);
  position_ = 0;
}

std::size_t TargetOfPlurals::AddTarget(std::uint32_t id) {
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    if (ids_[slot] == id) return slot;
  }
  const std::size_t slot = position_;
  ids_[slot] = id;
  position_ = (position_ + 1) % kSlots;
  return slot;
}

}  // namespace Application::Scene::Actor::Effect
