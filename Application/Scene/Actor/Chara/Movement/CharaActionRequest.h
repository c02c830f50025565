#pragma once

// The 416-byte action request record that commands 3 and 4 carry and that the
// character builds for its own deferred sends: a packed little-endian record,
// read and written by byte copies at fixed offsets.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Application::Scene::Actor::Chara::Movement {

// An action id: kind in bits 24-31, group in bits 12-23, number in bits 0-11;
// kind 11 uses bits 0-23 for the number and has no group.
using ActionId = std::uint32_t;
constexpr std::uint32_t kActionKindWide = 11;
constexpr ActionId MakeActionId(std::uint32_t kind, std::uint32_t group, std::uint32_t number) {
  if (kind == kActionKindWide) return (kind << 24) | (number & 0xFFFFFFu);
  return (kind << 24) | ((group & 0xFFFu) << 12) | (number & 0xFFFu);
}

class CharaActionRequest {
 public:
  static constexpr std::size_t kSize = 416;
  static constexpr std::size_t kChannelOffset = 4;
  static constexpr std::size_t kActorIdOffset = 12;
  static constexpr std::size_t kActionIdOffset = 16;
  static constexpr std::size_t kEntryCountOffset = 48;
  static constexpr std::size_t kFirstTargetOffset = 56;
  // An entry's first word is its target's actor id.
  static constexpr std::size_t kEntrySize = 20;

  // All zero.
  CharaActionRequest() = default;
  // A copy of `size` bytes of a payload; false (nothing copied) when the
  // payload is shorter than the record.
  bool Assign(const void* payload, std::size_t size);

  // The character's own request: channel, its id as actor and as the one
  // target, the action id and an entry count of 1.
  static CharaActionRequest MakeOwn(std::uint32_t channel, std::uint32_t actorId, std::uint32_t actionId);

  std::uint32_t Word(std::size_t offset) const;
  void PutWord(std::size_t offset, std::uint32_t value);
  std::uint16_t Half(std::size_t offset) const;
  void PutHalf(std::size_t offset, std::uint16_t value);

  std::uint32_t GetChannel() const { return Word(kChannelOffset); }
  std::uint32_t GetActorId() const { return Word(kActorIdOffset); }
  std::uint32_t GetActionId() const { return Word(kActionIdOffset); }
  const std::uint8_t* Data() const { return bytes_.data(); }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace Application::Scene::Actor::Chara::Movement
