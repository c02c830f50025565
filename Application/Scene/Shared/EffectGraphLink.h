#pragma once

// The two-word record of the effect graph resource: an object of the effect
// graph and the target it serves. Both words are pointers, so the record is
// two pointers wide on every platform.

#include <cstdint>

namespace Application::Scene::Shared {

// An object of the effect graph; released with a mode (1: at once).
class IEffectGraphObject {
 public:
  static constexpr std::int32_t kReleaseNow = 1;
  virtual void Release(std::int32_t mode) = 0;

 protected:
  ~IEffectGraphObject() = default;
};

struct EffectGraphLink {
  IEffectGraphObject* object = nullptr;
  const void* target = nullptr;
};
static_assert(sizeof(EffectGraphLink) == 2 * sizeof(void*));

void InitEffectGraphLink(EffectGraphLink& link, IEffectGraphObject* object, const void* target);
// Releases the held object with kReleaseNow and clears the pointer; nothing
// when none is held.
void ReleaseEffectGraphLink(EffectGraphLink& link);
// As a key: both words equal.
bool EffectGraphKeysEqual(const EffectGraphLink& a, const EffectGraphLink& b);
IEffectGraphObject* GetEffectGraphObject(const EffectGraphLink& link);
// The graph's change notice; the record has nothing to do on it.
void NotifyEffectGraphLink(EffectGraphLink& link);

}  // namespace Application::Scene::Shared
