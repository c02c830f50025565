#pragma once

#include <cstdint>

#include "src/Vfx/Vek/Core/Context.h"

namespace YORB::Ulka::Engine::Vfx::Common::Random {
class MersenneTwister;
}

namespace YORB::Ulka::Engine::Vfx::Vek {

// The context the engine's own context derives from; it owns the shared
// random generator the control modules draw from.
class DefaultContext : public Context {
 public:
  explicit DefaultContext(Manager* manager);
  ~DefaultContext() override;
};

// The shared generator: created from a seed (the manager's option), released
// by its owner. Null while none exists.
Common::Random::MersenneTwister* CreateRandomGenerator(std::uint32_t seed);
void ReleaseRandomGenerator();
Common::Random::MersenneTwister* GetRandomGenerator();

}  // namespace YORB::Ulka::Engine::Vfx::Vek
