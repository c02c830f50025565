#include "src/Dw/Renderer/Lighting/LightGathering.h"

#include "src/Dw/Renderer/Lighting/LightEnv.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

std::int32_t g_lightSetSuppression = 0;

// The light-environment slots a cut-scene light silences.
constexpr int kCutLightSlots[] = {2, 4, 5};

}  // namespace

void RaiseLightSetSuppression() {
  ++g_lightSetSuppression;
}

void LowerLightSetSuppression() {
  if (g_lightSetSuppression > 0) --g_lightSetSuppression;
}

std::int32_t GetLightSetSuppressionCounter() {
  return g_lightSetSuppression;
}

void SetLightSetSuppressionCounter(std::int32_t value) {
  g_lightSetSuppression = value;
}

void SwitchEnvironmentLightSet(bool on) {
  if (on)
    LowerLightSetSuppression();
  else
    RaiseLightSetSuppression();
}

void AddCutLight() {
  for (int slot : kCutLightSlots) LightEnv::RaiseSuppression(slot);
  RaiseLightSetSuppression();
}

void RemoveCutLight() {
  for (int slot : kCutLightSlots) LightEnv::LowerSuppression(slot);
  LowerLightSetSuppression();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
