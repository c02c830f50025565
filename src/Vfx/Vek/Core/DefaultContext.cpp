#include "src/Vfx/Vek/Core/DefaultContext.h"

#include "src/Vfx/Common/Random/MersenneTwister.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Graph/RandomSource.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

namespace {
Common::Random::MersenneTwister* g_generator = nullptr;
}  // namespace

Common::Random::MersenneTwister* CreateRandomGenerator(std::uint32_t seed) {
  ReleaseRandomGenerator();
  g_generator = Common::Random::MersenneTwister::Create(seed);
  Graph::SetRandomGenerator(g_generator);
  return g_generator;
}

void ReleaseRandomGenerator() {
  if (g_generator == nullptr) return;
  // Nobody may draw from the freed block: the sources fall back to their own
  // default generator and the pointer reads null.
  Graph::SetRandomGenerator(nullptr);
  Common::Random::MersenneTwister::Destroy(g_generator);
  g_generator = nullptr;
}

Common::Random::MersenneTwister* GetRandomGenerator() {
  return g_generator;
}

DefaultContext::DefaultContext(Manager* manager) : Context(manager) {
  CreateRandomGenerator(manager != nullptr ? manager->GetOptions().randomSeed
                                           : Common::Random::MersenneTwister::kDefaultSeed);
}

DefaultContext::~DefaultContext() {
  ReleaseRandomGenerator();
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek
