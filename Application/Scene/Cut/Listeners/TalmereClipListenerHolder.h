#pragma once

// The listener holder of the application's clip registries: the engine's
// holder under a type of the application's own. Which listener each getter
// answers depends on the registry (TalmereListenerInstances::FillHolder).

#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"

namespace Application::Scene::Cut::Listeners {

class TalmereClipListenerHolder : public YORB::Ulka::Engine::Cut::Plugins::ClipListenerHolder {};

}  // namespace Application::Scene::Cut::Listeners
