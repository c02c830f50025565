#pragma once

// The process-wide light-set suppression counter that cut-scene light clips
// hold while they run: while it is not 0, light sets give drawables no light
// and only light environments do. The draw manager's light gathering reads it.

#include <cstdint>

namespace YORB::Ulka::Engine::Dw::Renderer {

// +1 while a cut-scene light exists, -1 when it goes (never below 0).
void RaiseLightSetSuppression();
void LowerLightSetSuppression();
std::int32_t GetLightSetSuppressionCounter();
void SetLightSetSuppressionCounter(std::int32_t value);

// The environment light sets switched off (false: the suppression counter
// rises) or back on (true: it falls, never below 0). The cut-scene light
// clip switches them off when it adds its light and on when it removes it.
void SwitchEnvironmentLightSet(bool on);

// The four counters a cut-scene light holds while it exists: the
// suppression counters of light-environment slots 2, 4 and 5 and the
// light-set suppression counter.
void AddCutLight();
void RemoveCutLight();

}  // namespace YORB::Ulka::Engine::Dw::Renderer
