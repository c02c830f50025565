#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Sd::Container {

// The kind byte of a sound record.
enum SoundKind : std::uint8_t {
  kKindMulti = 1,
  kKindRandom = 2,
  kKindStereo = 3,
  kKindCycle = 4,
  kKindOrder = 5,
  kKindSurround4 = 6,
  kKindEngine = 7,
  kKindDialog = 8,
  kKindFixedVolume = 9,
  kKindFixedPosition = 10,
  // Marks a stream bank whose sound cannot be played.
  kKindStreamRefused = 11,
};

// The filter flags of a play-rule category record (byte 6).
inline constexpr std::size_t kCategoryFilterFlags = 6;
enum CategoryFilter : std::uint8_t {
  kFilterByGroup = 0x01,
  kFilterById = 0x02,
  kFilterThisSound = 0x04,
  kFilterThisBank = 0x08,
  kFilterByOwner = 0x10,
};

}  // namespace YORB::Ulka::Engine::Sd::Container
