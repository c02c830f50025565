#include "Application/Scene/Shared/EffectGraphLink.h"

namespace Application::Scene::Shared {

void InitEffectGraphLink(EffectGraphLink& link, IEffectGraphObject* object, const void* target) {
  link.object = object;
  link.target = target;
}

void ReleaseEffectGraphLink(EffectGraphLink& link) {
  if (link.object == nullptr) return;
  IEffectGraphObject* object = link.object;
  link.object = nullptr;
  object->Release(IEffectGraphObject::kReleaseNow);
}

bool EffectGraphKeysEqual(const EffectGraphLink& a, const EffectGraphLink& b) {
  return a.object == b.object && a.target == b.target;
}

IEffectGraphObject* GetEffectGraphObject(const EffectGraphLink& link) {
  return link.object;
}

void NotifyEffectGraphLink(EffectGraphLink& /*link*/) {}

}  // namespace Application::Scene::Shared
