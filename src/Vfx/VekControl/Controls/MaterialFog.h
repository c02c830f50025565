#pragma once

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

// The fog block of a material's draw state: four floats handed to the fog
// constants as they are.
struct MaterialFog {
  float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// The fog set-up of one material: the fog source's first and second values,
// its third value times `scale`, and 0. The effect model's fog pass calls it
// once per material.
void SetupMaterialFog(MaterialFog& fog, const float source[3], float scale);

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
