#pragma once

#include "src/Vfx/Vek/Effect/Effect.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

// The effect kind that runs only its root unit's controls: no unit passes,
// no speed and no delay. Everything else is the full effect's, which asks
// its kind where the two differ; the class exists so that callers can tell
// the kinds apart by type as well.
class UnconformableEffect final : public Effect {
 public:
  UnconformableEffect(Context& context, Data::Effect& data, BaseUpdatableEffect* parent)
      : Effect(context, data, parent, Kind::Unconformable) {}
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek
