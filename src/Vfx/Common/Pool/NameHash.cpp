#include "src/Vfx/Common/Pool/NameHash.h"

namespace YORB::Ulka::Engine::Vfx::Common::Pool {

std::uint32_t HashBytesWithSeed(const void* data, std::size_t length, std::uint32_t seed) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint32_t hash = seed;
  for (std::size_t i = 0; (length == 0 || i < length) && bytes[i] != 0; ++i) {
    hash *= seed;
    hash ^= bytes[i];
  }
  return hash;
}

std::uint32_t HashBytes(const void* data, std::size_t length) {
  return HashBytesWithSeed(data, length, kNameHashSeed);
}

std::uint32_t HashName(const char* text) {
  return HashBytesWithSeed(text, 0, kNameHashSeed);
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Pool
