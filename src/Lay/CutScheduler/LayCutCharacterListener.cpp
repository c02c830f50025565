#include "src/Lay/CutScheduler/LayCutCharacterListener.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Listener {

namespace {
constexpr Math::Vector kZero{0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace

bool LayCutCharacterListener::IsObjectShown(IClip*, IScheduleActor* actor) {
  return actor != nullptr && actor->IsVisible();
}

bool LayCutCharacterListener::ShowObject(IClip*, IScheduleActor* actor, bool show) {
  if (actor == nullptr) return false;
  actor->SetVisible(show);
  return true;
}

bool LayCutCharacterListener::ShowObjectTree(IClip* clip, IScheduleActor* actor,
                                             Engine::Cut::Scheduler::ActorContainer*, bool show) {
  return ShowObject(clip, actor, show);
}

Math::Vector* LayCutCharacterListener::GetTranslation(Math::Vector* out, IClip*, IScheduleActor* actor) {
  Math::Vector value = kZero;
  if (actor != nullptr) actor->GetPosition(value);
  *out = value;
  return out;
}

bool LayCutCharacterListener::SetTranslation(IClip*, IScheduleActor* actor, const Math::Vector& translation,
                                             bool) {
  if (actor == nullptr) return false;
  const Math::Vector copy = translation;
  actor->SetPosition(copy);
  return true;
}

Math::Vector* LayCutCharacterListener::GetRotation(Math::Vector* out, IClip*, IScheduleActor* actor) {
  Math::Vector value = kZero;
  if (actor != nullptr) actor->GetRotation(value);
  *out = value;
  return out;
}

bool LayCutCharacterListener::SetRotation(IClip*, IScheduleActor* actor, const Math::Vector& rotation) {
  if (actor == nullptr) return false;
  actor->SetRotation(rotation);
  return true;
}

Math::Vector* LayCutCharacterListener::GetScale(Math::Vector* out, IClip*, IScheduleActor* actor) {
  Math::Vector value = kZero;
  if (actor != nullptr) actor->GetScale(value);
  *out = value;
  return out;
}

bool LayCutCharacterListener::SetScale(IClip*, IScheduleActor* actor, const Math::Vector& scale) {
  if (actor == nullptr) return false;
  actor->SetScale(scale);
  return true;
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Listener
