#include "src/UlkaVfx/Vek/Effect/EngineListenerList.h"

#include <algorithm>

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

bool EngineListenerList::Add(Listener* listener) {
  if (listener == nullptr || listeners_.size() >= kCapacity || Contains(listener)) return false;
  listeners_.push_back(listener);
  return true;
}

void EngineListenerList::Remove(Listener* listener) {
  const auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it != listeners_.end()) listeners_.erase(it);
}

bool EngineListenerList::Contains(const Listener* listener) const {
  return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
