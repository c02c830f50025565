#include "Application/Scene/Shared/CharaStatusBase.h"

namespace Application::Scene::Status {

CharaStatusBase::CharaStatusBase(Owner* owner) : owner_(owner) {}

CharaStatusBase::~CharaStatusBase() = default;

}  // namespace Application::Scene::Status
