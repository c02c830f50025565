#include "Application/Scene/Cut/Proxy/TalmereScheduleController.h"

namespace Application::Scene::Controllers {

TalmereScheduleController::TalmereScheduleController(YORB::Ulka::Engine::Fw::SceneObject::Actor* owner)
    : ScheduleController(owner) {}

TalmereScheduleController::~TalmereScheduleController() = default;

}  // namespace Application::Scene::Controllers
