#pragma once

// A material sampler that takes its texture from the draw environment's cube
// maps: the cube map of the slot when it has one, the renderer's cube-map
// stand-in (built-in texture 4) when the slot is empty, nothing when the
// slot's node carries no texture.

#include <cstdint>

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawEnv;

void BindEnvironmentCubeMap(const DrawEnv& environment, int slot, int stage, const std::uint8_t* settings);

}  // namespace YORB::Ulka::Engine::Dw::Renderer
