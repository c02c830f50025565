#include "src/Cut/Plugins/ClipLinks.h"

#include <cstring>

#include "src/Cut/Plugins/EffectClip.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

void* CutViewObject(const Scheduler::Scheduler& scheduler) {
  Scheduler::ResourceReference* reference = scheduler.GetResourceReference();
  Scheduler::SchedulerParameter* parameter = reference != nullptr ? reference->GetSchedulerParameter() : nullptr;
  return parameter != nullptr ? static_cast<void*>(parameter->GetWorld()) : nullptr;
}

bool HasClassName(const Scheduler::ClipBase* clip, const char* name, std::size_t length) {
  const Scheduler::ClipType* type = clip != nullptr ? clip->GetClipType() : nullptr;
  return type != nullptr && type->name != nullptr && std::strncmp(type->name, name, length) == 0;
}

const char* CameraNameOfClip(const Scheduler::ClipBase*) { return nullptr; }

bool MakeCameraClipCurrent(Scheduler::ClipBase*, const Scheduler::ClipParameter&) { return false; }

IEffect* EffectOfClip(const Scheduler::ClipBase* clip) {
  const auto* effect = dynamic_cast<const EffectClip*>(clip);
  return effect != nullptr ? effect->GetEffect() : nullptr;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
