#pragma once

// The light kind's instance property under the name cut light clips use:
// the renderer light node it owns and the node's parameter record.

#include "src/Lay/Library/Kinds/LightKind.h"
#include "src/Lay/Library/Kinds/LightParameterRecord.h"

namespace YORB::Ulka::Engine::Lay::Parvel {
using Layout::LightInstanceObjectProperty;
}
