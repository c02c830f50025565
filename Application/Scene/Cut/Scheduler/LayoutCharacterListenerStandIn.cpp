#include "Application/Scene/Cut/Scheduler/LayoutCharacterListenerStandIn.h"

namespace Application::Scene::Cut::Scheduler {

LayoutCharacterListenerStandIn::Vector* LayoutCharacterListenerStandIn::GetTranslation(
    Vector* out, IClip*, IScheduleActor* actor) {
  if (out == nullptr) return out;
  if (actor != nullptr) {
    actor->GetPosition(*out);
  } else {
    *out = Vector{0.0f, 0.0f, 0.0f, 1.0f};
  }
  return out;
}

bool LayoutCharacterListenerStandIn::SetTranslation(IClip*, IScheduleActor* actor, const Vector& translation,
                                                    bool) {
  if (actor == nullptr) return false;
  actor->SetPosition(translation);
  return true;
}

bool LayoutCharacterListenerStandIn::SetRotation(IClip*, IScheduleActor* actor, const Vector& rotation) {
  if (actor == nullptr) return false;
  actor->SetRotation(rotation);
  return true;
}

bool LayoutCharacterListenerStandIn::SetScale(IClip*, IScheduleActor* actor, const Vector& scale) {
  if (actor == nullptr) return false;
  actor->SetScale(scale);
  return true;
}

}  // namespace Application::Scene::Cut::Scheduler
