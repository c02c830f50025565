#pragma once

// The registered elements by id: an open-addressed table probed linearly
// from a multiplicative hash of the id. The table is kept at most a quarter
// full, so nearly every id sits in its home slot and a zone packet finds its
// element with one compare there; an id pushed further along its run is
// found by comparing four keys at once. A node-based hash map cost an
// integer division and two dependent loads per packet. Deleting shifts the
// later entries of a run back, so no probe meets a tombstone.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Application/Main/Element/ElementId.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace Application::Main::Element {

class TalmereElement;

class ElementIdTable {
 public:
  ElementIdTable();

  // The element under `id`, or null. The null id meets a free slot, whose
  // element is null.
  TalmereElement* Find(std::uint32_t id) const {
    const std::size_t home = Home(id);
    if (keys_[home] == id) return elements_[home];
    return FindAway(home, id);
  }
  // Puts `element` (not null) under `id`, replacing what was there; the
  // null id is refused: it names no element and marks the free slots.
  void Set(std::uint32_t id, TalmereElement* element);
  // False when nothing was under `id`.
  bool Erase(std::uint32_t id);
  std::size_t GetCount() const { return count_; }

 private:
  // The null id is always pooled, so never a key here.
  static constexpr std::uint32_t kVacant = kNullId;
  // Keys compared at once; the first kGroup - 1 keys are repeated past the
  // end so that a group read from any slot needs no wrap.
  static constexpr std::size_t kGroup = 4;

  std::size_t Home(std::uint32_t id) const {
    constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>((id * kGolden) >> shift_);
  }
  // Bit i set where slot at + i holds `key`.
  unsigned Matches(std::size_t at, std::uint32_t key) const {
#if defined(__x86_64__)
    const __m128i keys = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys_.data() + at));
    return static_cast<unsigned>(
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(keys, _mm_set1_epi32(static_cast<int>(key))))));
#else
    unsigned mask = 0;
    for (std::size_t i = 0; i < kGroup; ++i) mask |= static_cast<unsigned>(keys_[at + i] == key) << i;
    return mask;
#endif
  }
  // An id not in its home slot: the rest of its run, four keys at a time.
  TalmereElement* FindAway(std::size_t home, std::uint32_t id) const;
  void PutKey(std::size_t at, std::uint32_t key);
  std::size_t FindSlot(std::uint32_t id) const;
  void Grow();

  std::vector<std::uint32_t> keys_;
  std::vector<TalmereElement*> elements_;
  std::size_t mask_ = 0;
  unsigned shift_ = 0;
  std::size_t count_ = 0;
};

}  // namespace Application::Main::Element
