#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::Sd::Layout {

// The ranking keys of one voice table (each slot's priority and volume) in
// arrays of their own, so that a request's place is found four slots at a
// time. A request is outranked by a slot when its priority is lower or its
// volume is lower; it goes before the first slot that does not outrank it.
// An empty slot holds the keys that outrank nothing, so the first empty slot
// stops the search as well.
class VoiceRanks {
 public:
  // limit slots, all empty.
  void Reset(std::int32_t limit);
  // Every slot empty again.
  void Clear();
  std::int32_t GetLimit() const { return limit_; }

  // The first slot that does not outrank the request; the limit or more
  // when every slot does. Inline: every voice request asks it.
  std::int32_t FindPlace(std::uint32_t priority, float volume) const {
    const __m128i requestPriority = _mm_set1_epi32(Flipped(priority));
    const __m128 requestVolume = _mm_set1_ps(volume);
    for (std::int32_t group = 0; group < limit_; group += kLanes) {
      const __m128i slotPriority =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(priorities_.data() + group));
      const __m128 slotVolume = _mm_loadu_ps(volumes_.data() + group);
      // Outranked: the slot's priority is higher or its volume is (a NaN on
      // either side of the volume compare outranks by priority alone).
      const __m128 outranked = _mm_or_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(slotPriority, requestPriority)),
                                         _mm_cmplt_ps(requestVolume, slotVolume));
      const std::uint32_t places = ~static_cast<std::uint32_t>(_mm_movemask_ps(outranked)) & kLaneBits;
      if (places != 0) return group + std::countr_zero(places);
    }
    return limit_;
  }

  void Set(std::int32_t slot, std::uint32_t priority, float volume);
  void SetEmpty(std::int32_t slot);
  // The keys from slot on move one slot down (the last ones drop out) and
  // the request takes slot.
  void Insert(std::int32_t slot, std::uint32_t priority, float volume);
  // The keys after slot move one slot up; the last slot becomes empty.
  void Remove(std::int32_t slot);

 private:
  static constexpr std::int32_t kLanes = 4;
  static constexpr std::uint32_t kLaneBits = (1u << kLanes) - 1;
  static constexpr std::uint32_t kTopBit = 0x80000000u;
  static std::int32_t Flipped(std::uint32_t priority) {
    return static_cast<std::int32_t>(priority ^ kTopBit);
  }

  std::int32_t limit_ = 0;
  // Four-slot groups; a place found in the tail past the limit is no place.
  // Priorities are held with their top bit flipped, so that the signed
  // four-lane compare orders them as unsigned.
  std::vector<std::int32_t> priorities_;
  std::vector<float> volumes_;
};

}  // namespace YORB::Ulka::Engine::Sd::Layout
