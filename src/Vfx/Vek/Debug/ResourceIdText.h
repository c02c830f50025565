#pragma once

#include <string>

#include "src/Vfx/Common/ResourceId.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

// The id's bytes up to and including its first zero byte, the rest of the
// 16 bytes zero (all 16 copied when none is zero): an id as text keys it.
Common::ResourceId CopyResourceIdText(const Common::ResourceId& id);
// "rid(<id text>)", the id's text cut at its first zero byte.
std::string FormatResourceId(const Common::ResourceId& id);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
