#pragma once

// The map's wind blend of two weather draw environments: the direction
// blended, the power-set count taken from the first (the incoming weather)
// and each power set blended from the first's and the second's set of the
// same index (its clock and its curve keys). blend(a, b, t) = b + (a - b) t
// with a = first.

#include "src/Dw/Renderer/Context/WindParameter.h"

namespace Application::Scene::Actor::Map::Environment {

// Power sets the output gains are copies of the first's when the output
// owns its sets (else the slot stays empty); sets it loses are deleted when
// it owns them. An index where the output or either source has no set, or
// where the output shares a source's set, is left.
void BlendWindParameter(YORB::Ulka::Engine::Dw::Renderer::WindParameter& out,
                        const YORB::Ulka::Engine::Dw::Renderer::WindParameter& first,
                        const YORB::Ulka::Engine::Dw::Renderer::WindParameter& second, float t);

}  // namespace Application::Scene::Actor::Map::Environment
