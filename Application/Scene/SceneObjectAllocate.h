#pragma once

// Memory for the scene's objects (the world above all): engine memory under
// the scene-object category, so the memory statistics count them there.

#include <cstddef>

namespace Application::Scene {

inline constexpr const char* kSceneObjectCategory = "Ulka.Engine.Fw.SceneObject";

// A 16-aligned block from the engine's current space, or null. Free it with
// the engine's free (an engine object's delete does so).
void* SceneObjectAllocate(std::size_t size);

}  // namespace Application::Scene
