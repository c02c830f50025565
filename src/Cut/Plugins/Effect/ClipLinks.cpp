#include "src/Cut/Plugins/Effect/ClipLinks.h"

#include <cstring>

#include "src/Cut/Plugins/Camera/CameraClips.h"
#include "src/Cut/Plugins/Effect/EffectClip.h"
#include "src/Cut/Plugins/Listeners/HolderAccess.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

void* CutViewObject(const Scheduler::Scheduler& scheduler) {
  Scheduler::ResourceReference* reference = scheduler.GetResourceReference();
  Scheduler::SchedulerParameter* parameter =
      reference != nullptr ? reference->GetSchedulerParameter() : nullptr;
  return parameter != nullptr ? static_cast<void*>(parameter->GetWorld()) : nullptr;
}

bool HasClassName(const Scheduler::ClipBase* clip, const char* name, std::size_t length) {
  const Scheduler::ClipType* type = clip != nullptr ? clip->GetClipType() : nullptr;
  return type != nullptr && type->name != nullptr && std::strncmp(type->name, name, length) == 0;
}

namespace {
constexpr std::size_t kLocalCameraLength = 15;
constexpr std::size_t kCameraLength = 10;

const CameraClipBase* AsCameraClip(const Scheduler::ClipBase* clip) {
  if (!HasClassName(clip, LocalCameraClip::kName, kLocalCameraLength) &&
      !HasClassName(clip, CameraClip::kName, kCameraLength))
    return nullptr;
  return dynamic_cast<const CameraClipBase*>(clip);
}
}  // namespace

const char* CameraNameOfClip(const Scheduler::ClipBase* clip) {
  const CameraClipBase* camera = AsCameraClip(clip);
  if (camera == nullptr) return nullptr;
  const char* name = camera->GetCameraName();
  return name != nullptr && name[0] != '\0' ? name : nullptr;
}

bool MakeCameraClipCurrent(Scheduler::ClipBase* clip, const Scheduler::ClipParameter& parameter) {
  const char* name = CameraNameOfClip(clip);
  ICutCameraListener* listener = name != nullptr ? CameraListenerOf(*clip) : nullptr;
  if (listener == nullptr || parameter.scheduler == nullptr) return false;
  // The camera clip looks its camera up by the name it made it under and
  // makes it the current one.
  Scheduler::IScheduleActor* actor = parameter.GetActor(clip->GetActorIndex());
  ICamera* camera = listener->FindCamera(clip, actor, parameter.scheduler->GetResourceReference(), name);
  if (camera == nullptr) return false;
  listener->BeginCamera(clip, actor, camera, name);
  return true;
}

IEffect* EffectOfClip(const Scheduler::ClipBase* clip) {
  const auto* effect = dynamic_cast<const EffectClip*>(clip);
  return effect != nullptr ? effect->GetEffect() : nullptr;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
