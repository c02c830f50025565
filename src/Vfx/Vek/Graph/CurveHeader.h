#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Vfx/Vek/Graph/GraphType.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

struct RandomSource;
struct RandomBinding;

// What a curve needs of the animation player that owns it: its graph type
// (read by a random partner) and the way to the genesis buffers of its effect.
class CurvePlayer {
 public:
  virtual ~CurvePlayer() = default;
  virtual const GraphType* GetCurveType() const = 0;
  // Queues one spawn request of `curveData` (buffer 0 ring, 1 sure) at
  // `ticks` into the current step.
  virtual void RequestSpawn(unsigned bufferIndex, std::int32_t ticks, void* curveData) = 0;
};

// Instance header of one curve in a unit's instance block; the instance data
// follows at kCurveHeaderSize (kRandomCurveHeaderSize for a random curve).
struct CurveHeader {
  CurvePlayer* player;
  const std::byte* keys;
  const std::int32_t* keyTimes;
  std::uint16_t keyStride;
  CurveHeader* partner;
  float timeInKey;
  std::int16_t currentKey;
  std::uint16_t keyCount;
  std::uint16_t keyState;
  std::uint8_t curveIndex;
  std::uint8_t isRandom;

  void Initialize(CurvePlayer* owner, std::uint8_t index, std::uint16_t count, const std::byte* firstKey,
                  const std::int32_t* times, std::uint16_t stride);
  void Release() {}
  void LinkPartner(CurveHeader* other);
  void* Data();
  const void* Data() const;
};

struct RandomCurveHeader : CurveHeader {
  const RandomSource* source;
  void* sourceState;
  const RandomBinding* binding;

  void Initialize(CurvePlayer* owner, std::uint8_t index, std::uint16_t count, const std::byte* firstKey,
                  const std::int32_t* times, std::uint16_t stride);
  void SetRandomSource(const RandomSource* randomSource, const RandomBinding* randomBinding, void* state);
  const GraphType* PartnerType() const;
  const std::byte* PartnerCurrentKey() const;
  float PartnerTimeInKey() const;
};

constexpr std::size_t RoundUp16(std::size_t n) {
  return (n + 15) & ~std::size_t{15};
}

// Header sizes: 32 and 48 bytes with 4-byte pointers, widened with them.
constexpr std::size_t kCurveHeaderSize = RoundUp16(sizeof(CurveHeader));
constexpr std::size_t kRandomCurveHeaderSize = RoundUp16(sizeof(RandomCurveHeader));
// The owner word (and the bound control node of genesis curves) hold addresses.
constexpr std::size_t kOwnerWordSize = sizeof(void*);
// One pointer slot per curve at the start of a graph's data block.
constexpr std::size_t kCurveSlotSize = sizeof(void*);

// Inline: every evaluation of a random curve reads its partner's value
// through it.
inline void* CurveHeader::Data() {
  return reinterpret_cast<std::byte*>(this) + (isRandom != 0 ? kRandomCurveHeaderSize : kCurveHeaderSize);
}
inline const void* CurveHeader::Data() const {
  return reinterpret_cast<const std::byte*>(this) +
         (isRandom != 0 ? kRandomCurveHeaderSize : kCurveHeaderSize);
}

inline CurveHeader* HeaderOfData(void* data, bool random) {
  return reinterpret_cast<CurveHeader*>(static_cast<std::byte*>(data) -
                                        (random ? kRandomCurveHeaderSize : kCurveHeaderSize));
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
