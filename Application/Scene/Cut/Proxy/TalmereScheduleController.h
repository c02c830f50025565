#pragma once

// The schedule runner of every scene actor: the engine's schedule controller
// under the application's type. It adds no behaviour.

#include "src/Fw/SceneObject/ScheduleController.h"

namespace Application::Scene::Controllers {

class TalmereScheduleController final
    : public YORB::Ulka::Engine::Fw::SceneObject::Controllers::ScheduleController {
 public:
  explicit TalmereScheduleController(YORB::Ulka::Engine::Fw::SceneObject::Actor* owner);
  ~TalmereScheduleController() override;
  TalmereScheduleController(const TalmereScheduleController&) = delete;
  TalmereScheduleController& operator=(const TalmereScheduleController&) = delete;
};

}  // namespace Application::Scene::Controllers
