#include "src/Dw/SceneGraph/ReferenceObject.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

int ReferenceObject::Release() {
  const std::uint32_t before = word_.fetch_sub(1);
  if ((before & kCountMask) != 1) return static_cast<int>((before - 1) & kCountMask);
  if ((before & kMemoryNotOwned) == 0) {
    delete this;
  } else if ((before & kDestructOnly) != 0) {
    this->~ReferenceObject();
  }
  return 0;
}

void ReferenceObject::SetMemoryOwned(bool owned) {
  const bool notOwned = (word_.load() & kMemoryNotOwned) != 0;
  if (notOwned == !owned) return;
  word_.fetch_add(kMemoryNotOwned);
}

void ReferenceObject::SetDestructOnly(bool on) {
  const bool isOn = (word_.load() & kDestructOnly) != 0;
  if (isOn == on) return;
  word_.fetch_add(on ? kDestructOnly : 0xC0000000u);
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
