#include "Application/Scene/Environment/TalmereDrawEnvInterface.h"

namespace Application::Scene::Actor::Map::Layout {

void TalmereDrawEnvInterface::RecordDrawEnv(DrawEnv* drawEnv) {
  if (!drawEnv) {
    state_ = kNone;
    last_ = nullptr;
  } else if (drawEnv == own_) {
    state_ = kOwnLightSet;
  } else {
    state_ = kExternal;
    last_ = drawEnv;
  }
}

}  // namespace Application::Scene::Actor::Map::Layout
