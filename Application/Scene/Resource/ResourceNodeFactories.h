#pragma once

// The node factories the scene world registers by type tag in the
// process-wide registry. The three packed tags are the engine's packed
// factory. The five effect tags ('vtex', 'vmdl', 'veff', 'leaf', 'vins')
// are registered by RegisterEffectNodeFactories (TalmereEffectNodeFactories.h)
// once the effects context exists.

#include <cstdint>

namespace Application::Scene {

inline constexpr int kRegisteredNodeFactoryCount = 3;

// Registers the scene's factories (replacing what was registered under the
// same tags); answers how many were registered.
int RegisterResourceNodeFactories();

}  // namespace Application::Scene
