#include "Application/Scene/Cut/Control/CutSceneObjectController.h"

namespace Application::Scene::Cut::Scheduler {

CutSceneObjectController::CutSceneObjectController(Handle* handle, ParameterLookup lookup)
    : handle_(handle), lookup_(lookup), listener_(*this) {
  if (handle_ != nullptr) handle_->AddListener(&listener_);
}

void CutSceneObjectController::Detach() {
  if (handle_ != nullptr) handle_->RemoveListener(&listener_);
  handle_ = nullptr;
}

void CutSceneObjectController::SetParameterValue(std::uint32_t value) {
  if (handle_ == nullptr || lookup_ == nullptr) return;
  if (IParameterValueSink* record = lookup_(handle_)) record->SetParameterValue(value);
}

}  // namespace Application::Scene::Cut::Scheduler
