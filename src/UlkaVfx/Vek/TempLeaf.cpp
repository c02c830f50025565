#include "src/UlkaVfx/Vek/TempLeaf.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

// Null when the effects allocator has no memory (no constructor runs then).
std::unique_ptr<TempLeaf> TempLeafFactory::Create() {
  return std::unique_ptr<TempLeaf>(new (TempLeaf::kMemoryCategory) TempLeaf());
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
