// The sky layout's reverb table: the first eight bytes give the entry count
// and the table offset, the rest is the layout image the entries and their
// names are read from.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "Application/Scene/Actor/Map/Environment/EnvironmentSoundManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kPrefix = 8;
  if (size < kPrefix) return 0;
  std::uint32_t count = 0;
  std::uint32_t offset = 0;
  std::memcpy(&count, data, 4);
  std::memcpy(&offset, data + 4, 4);
  // Entries are read one by one; a count past the image ends at the image.
  const auto table = Application::Scene::Actor::Map::Environment::ReadSkyReverbTable(
      std::span<const std::uint8_t>(data + kPrefix, size - kPrefix), count, offset);
  volatile float sum = 0.0f;
  for (const auto& entry : table) sum = sum + entry.GetTarget() + static_cast<float>(entry.GetName().size());
  return 0;
}
