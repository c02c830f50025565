#pragma once

// The application's layout clip classes in the layout scheduler's clip
// registry, so that the time lines of map, weather and sky layouts build
// them by class name: every layout class of the application's class
// catalog under its layout name. "LayVFXClip", "LaySEClip",
// "LaySEFadeOutClip" and "LayTalmereEnvSoundClip" replace an entry of the
// same name; other names already registered keep their first creator.

#include <cstddef>

namespace YORB::Ulka::Engine::Cut::Scheduler {
template <class>
class RegistClassFactory;
}
namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {
class LaySchedulerManager;
}

namespace Application::Scene::Actor::Map::Weather {

// The number of names put into `manager`'s registry (0 without one).
std::size_t RegisterLayoutSchedulerClips(
    YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::LaySchedulerManager& manager);
// Into the layout system's scheduler manager when it is the layout
// scheduler; 0 otherwise.
std::size_t RegisterLayoutSchedulerClips();

}  // namespace Application::Scene::Actor::Map::Weather
