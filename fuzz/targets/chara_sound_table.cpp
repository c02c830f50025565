// A character's sound-table parts as the character reads them from its
// sound resources: the first byte picks the part, the rest is the part's
// data; every kind and index is then looked up.

#include <cstddef>
#include <cstdint>

#include "Application/Scene/Actor/Chara/Sound/CharaSoundTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Application::Scene::Actor::Chara::Sound::CharaSoundTable;
  if (size < 1 || size > 1u << 16) return 0;
  CharaSoundTable table;
  const std::int32_t part = static_cast<std::int8_t>(data[0]) % 8;
  table.ReadPart(part, data + 1, size - 1);
  std::uint32_t sum = 0;
  for (std::int32_t kind = -1; kind <= CharaSoundTable::kKindCount; ++kind)
    for (std::int32_t index = -1; index < 210; ++index) sum += table.GetSoundId(kind, index);
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
