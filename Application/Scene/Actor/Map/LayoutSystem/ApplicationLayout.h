#pragma once

// The application's layout set-up on the scene thread, after the framework's:
// a TalmereLayoutSystem, a TalmereLayoutObjectFactory and the application's
// layout world replace the engine's defaults (each destroying the one it
// replaces), then the layout system is initialised again with the engine
// world and start value, which makes the map's resource loader.

#include <cstdint>

#include "Application/Scene/Actor/Map/LayoutSystem/TalmereEngineLayoutWorld.h"

namespace Component::Resource {
class ResourceModuleInterface;
}

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace Application::Scene::Actor::Map::LayoutSystem {

// False when one of the three could not be made (what was made stays
// installed) or the world could not make its loader.
bool InstallApplicationLayout(YORB::Ulka::Engine::Fw::SceneObject::IWorld* engineWorld,
                              std::intptr_t startValue, MapLayoutSources sources);

// The program's sources: files by id through the scene thread's resource
// module, nodes in the map's memory graph, the steady clock's milliseconds and
// failure messages to the debugger output.
MapLayoutSources ProgramLayoutSources(Component::Resource::ResourceModuleInterface& resources);

// The scene thread's layout hooks: the installation with the program's
// sources over the resource module given as the context (a
// ResourceModuleInterface*; nothing without one), and the current map
// actor's two command-queue passes (nothing without a map actor).
void InstallSceneLayout(YORB::Ulka::Engine::Fw::SceneObject::IWorld* engineWorld, std::intptr_t startValue,
                        void* resourceModule);
void RunMapQueuePasses(void* context);

// The map's layouts go, then every block package built in a resource graph:
// the loader first lets go of the nodes only it holds, then the memory graph
// lets the packages go (also those of nodes a holder still counts). Run before
// the graph the packages were built in goes; nothing without a map world.
void ReleaseMapPackages();

}  // namespace Application::Scene::Actor::Map::LayoutSystem
