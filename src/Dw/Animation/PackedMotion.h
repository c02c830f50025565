#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Dw/Animation/JointBindingTable.h"

namespace YORB::Ulka::Engine::Dw::Animation {

class IMotionCurveContainer;
struct QuantizedKeyPairCache;

// Channel types of packed records.
enum PackedChannelType : std::uint8_t {
  kPackedRotation = 0,
  kPackedRotationAlt = 1,
  kPackedTranslationCompressedX = 4,
  kPackedScaleCompressedZ = 9,
  kPackedTranslationConstantX = 11,
  kPackedScaleConstantZ = 16,
  kPackedTranslationLinearX = 17,
  kPackedTranslationLinearZ = 19,
};

inline constexpr std::uint8_t kPackedListRotation = 0x01;

// A list of a motion in a converted block.
struct PackedList {
  const std::uint8_t* first = nullptr;  // first channel record
  int channels = 0;
  bool rotation = false;
  // Channel-map entries the list reserves: its channels rounded up to 8.
  int Reserved() const { return (channels + 7) & ~7; }
};

// Checks a big-endian block of `size` bytes and converts it to
// little-endian in place; false (and the block untouched) when any offset,
// count or record lies outside the block or a record has an unknown type.
bool ConvertPackedBlock(std::uint8_t* block, std::size_t size);
// The lists of one motion of a converted block.
std::vector<PackedList> PackedLists(const std::uint8_t* block, std::uint32_t motion);
std::uint32_t PackedMotionCount(const std::uint8_t* block);

// The joint index of every channel of every list of every motion.
std::vector<std::uint16_t> BuildChannelMap(const std::uint8_t* block, JointBindingTable& table,
                                           const IMotionCurveContainer& container);

// Evaluates one list at `frame` and blends it into the joints' poses.
// `caches`, when not null, holds one key-pair cache per channel of a
// rotation list (the caller's, kept from frame to frame).
void EvaluateList(const PackedList& list, JointBinding* joints, std::uint16_t jointCount, float frame,
                  float weight, bool additive, const std::uint16_t* map,
                  QuantizedKeyPairCache* caches = nullptr);

}  // namespace YORB::Ulka::Engine::Dw::Animation
