#include "src/Dw/Animation/AnimationManager.h"

#include <atomic>

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {
std::atomic<AnimationManager*> instance{nullptr};
}

AnimationManager::AnimationManager() {
  instance.store(this);
}

AnimationManager::~AnimationManager() {
  AnimationManager* self = this;
  instance.compare_exchange_strong(self, nullptr);
}

AnimationManager* AnimationManager::GetInstance() {
  return instance.load();
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
