// A sound-id file (".sri") as a top or a weapon reads it: decoded into ids,
// copied into every part of a character's sound table, and every kind and
// index looked up.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Application/Scene/Actor/Chara/Sound/CharaSoundIdFile.h"
#include "Application/Scene/Actor/Chara/Sound/CharaSoundTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace Chara = Application::Scene::Actor::Chara;
  std::vector<std::uint32_t> ids;
  if (!Chara::Sound::DecodeSoundIds(data, size, ids)) return 0;
  if (ids.size() != size / 4) __builtin_trap();
  Chara::Sound::CharaSoundTable table;
  for (std::int32_t part = 0; part < Chara::Sound::CharaSoundTable::kPartCount; ++part)
    table.ReadPart(part, ids.data(), ids.size() * sizeof(std::uint32_t));
  std::uint32_t sum = 0;
  for (std::int32_t kind = 0; kind < Chara::Sound::CharaSoundTable::kKindCount; ++kind)
    for (std::int32_t index = 0; index < 120; ++index) sum += table.GetSoundId(kind, index);
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
