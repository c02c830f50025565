#pragma once

// Provisional: the layout system's character listener, which the layout
// holder hands to the clips of layout time lines, until the layout system
// provides its own. Layout actors are bound to no scene object, so the
// transform goes to the cut actor itself: the position query answers the
// actor's own position and the position, rotation and scale setters hand
// the vector to the actor's own setters. Everything else is the engine's
// default character listener.

#include "src/Cut/Listeners/CutCharacterListener.h"

namespace Application::Scene::Cut::Scheduler {

class LayoutCharacterListenerStandIn : public YORB::Ulka::Engine::Cut::Listeners::CutCharacterListener {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  using IClip = YORB::Ulka::Engine::Cut::Plugins::IClip;
  using IScheduleActor = YORB::Ulka::Engine::Cut::Plugins::IScheduleActor;

  LayoutCharacterListenerStandIn() = default;

  Vector* GetTranslation(Vector* out, IClip* clip, IScheduleActor* actor) override;
  // The trailing flag is not used.
  bool SetTranslation(IClip* clip, IScheduleActor* actor, const Vector& translation, bool flag) override;
  bool SetRotation(IClip* clip, IScheduleActor* actor, const Vector& rotation) override;
  bool SetScale(IClip* clip, IScheduleActor* actor, const Vector& scale) override;
};

}  // namespace Application::Scene::Cut::Scheduler
