#pragma once

namespace Application::Scene::Cut::Clip {

// A character's readiness for a cut, as the bind clip waits for it (found
// from the bound object by a run-time type test; an object without it is
// ready at once).
class ICutCharacterReadiness {
 public:
  virtual ~ICutCharacterReadiness() = default;
  // A state change the character still has to make (a new bind restarts
  // its set-up); cleared with false.
  virtual bool HasPendingState() const = 0;
  virtual void SetPendingState(bool pending) = 0;
  // The character object itself is ready (phase 0).
  virtual bool IsReady() const = 0;
  // Its cut resources are loaded (phase 1).
  virtual bool AreResourcesReady() const = 0;
  // Its motions are ready (phase 2).
  virtual bool IsMotionReady() const = 0;
};

}  // namespace Application::Scene::Cut::Clip
