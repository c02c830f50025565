#pragma once

// Trigger ranges as a character's body meets them: after every move the
// proxy tells the range of the controller it belongs to where the body
// started and where it ended.

#include "src/Math/Vector.h"

namespace Application::Scene::Controllers {

class ITriggerRange {
 public:
  virtual void OnBodyMoved(const YORB::Ulka::Engine::Math::Vector& from,
                           const YORB::Ulka::Engine::Math::Vector& to) = 0;

 protected:
  ~ITriggerRange() = default;
};

// The controller a proxy belongs to: its trigger range now, null for none.
class ITriggerRangeOwner {
 public:
  virtual ITriggerRange* GetTriggerRange() = 0;

 protected:
  ~ITriggerRangeOwner() = default;
};

}  // namespace Application::Scene::Controllers
