#pragma once

// A character's appearance: 29 32-bit words (model code, face, hair, the
// voice, the weapons of slots 0-6, equipment, accessories, colours) ending in
// a flags word. The character keeps the current record and the incoming one
// that command 8 brings.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Application::Scene::Actor::Chara::Visual {

struct AppearanceRecord {
  static constexpr std::size_t kWordCount = 29;
  static constexpr std::size_t kSize = kWordCount * sizeof(std::uint32_t);
  static constexpr std::size_t kVoiceWord = 5;
  static constexpr std::size_t kFirstWeaponWord = 6;
  static constexpr std::size_t kWeaponSlots = 7;
  static constexpr std::size_t kFlagsWord = 28;
  // Bit 0 of the flags word: the weapons' model option; bit 1: physics wanted.
  static constexpr std::uint32_t kFlagModelOption = 1u << 0;
  static constexpr std::uint32_t kFlagPhysics = 1u << 1;
  static constexpr std::uint32_t kMergedFlags = kFlagModelOption | kFlagPhysics;
  // Field kinds 1, 2 and 3 of a single-field change start at these words.
  static constexpr std::array<std::size_t, 4> kFieldKindBase{0, 6, 13, 19};

  std::array<std::uint32_t, kWordCount> words{};

  // The record from a packed little-endian payload; false (record unchanged)
  // when the payload is shorter than kSize.
  bool Assign(const void* payload, std::size_t size);
  // Every word 0-27 of this record that is 0 takes the incoming word, and
  // each of bits 0 and 1 of the flags word that is clear takes the incoming
  // bit.
  void MergeFrom(const AppearanceRecord& incoming);
};
static_assert(sizeof(AppearanceRecord) == AppearanceRecord::kSize);

}  // namespace Application::Scene::Actor::Chara::Visual
