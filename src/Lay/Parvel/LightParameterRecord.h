#pragma once

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

// The parameter record of a layout light's node: a colour and six scalar
// light parameters, the first directly after the colour. Cut light clips
// write it every frame.
struct LightParameterRecord {
  Math::Vector colour{1.0f, 1.0f, 1.0f, 1.0f};
  float parameters[6] = {};
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
