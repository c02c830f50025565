#include "yorb/Misc/ScopedRandomSeed.h"

#include "platform/Kernel/Rand.h"

namespace Yorb::Misc {

void ScopedRandomSeed::Reseed(unsigned int seed) {
  Platform::srand(seed);
}

int ScopedRandomSeed::Next() {
  return Platform::rand();
}

}  // namespace Yorb::Misc
