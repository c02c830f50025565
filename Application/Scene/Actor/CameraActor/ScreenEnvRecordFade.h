#pragma once

// The screen-environment fade over whole post-effect parameter records: at
// a change of environment every numeric field gets an increment of
// (target - current) / n, and each frame adds increment x t. Switches,
// enable bytes, selector words and counts keep the current record's values
// until the fade ends and the target record is copied in place.

#include "src/Fw/Graphics/PostEffectParameter.h"

namespace Application::Scene::Actor::System {

using ScreenEnvRecord = YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectParameter;

// increments := current with every float replaced by (target - current) / n
// (double precision) and every colour-table byte by the signed truncation of
// (target - current) / n. n must be positive; n <= 0 leaves zero increments.
void PrepareScreenEnvIncrements(const ScreenEnvRecord& current, const ScreenEnvRecord& target,
                                ScreenEnvRecord& increments, int n);

// current := current + increments x t for every float (double precision)
// and colour-table byte (truncated, held to 0..255); every other field takes
// the value kept in the increments, that is the current value at the start
// of the fade. The light count stays within 0..7.
void AddScreenEnvIncrements(const ScreenEnvRecord& increments, float t, ScreenEnvRecord& current);

}  // namespace Application::Scene::Actor::System
