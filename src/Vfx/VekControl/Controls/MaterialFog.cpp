#include "src/Vfx/VekControl/Controls/MaterialFog.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

void SetupMaterialFog(MaterialFog& fog, const float source[3], float scale) {
  fog.values[0] = source[0];
  fog.values[1] = source[1];
  fog.values[2] = source[2] * scale;
  fog.values[3] = 0.0f;
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
