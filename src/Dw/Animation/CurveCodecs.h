#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dw/Animation/AnimationMath.h"

namespace YORB::Ulka::Engine::Dw::Animation {

// Frames per segment of a compressed channel and per block of a quantised
// quaternion channel.
inline constexpr int kCompressedSegmentFrames = 255;
inline constexpr int kQuantizedBlockFrames = 32;

// A compressed channel block (16-bit or 8-bit sign-magnitude values in
// segments of 255 frames) read in place. The header is at +0: word (bit 15
// wide values, bits 0-14 segment count), offset, scale, counts at +10 (or
// at +8 inside a packed block, whose offset and scale sit at +8 and +12
// of the record: the caller gives the parts).
struct CompressedChannel {
  const std::uint8_t* counts = nullptr;  // segment key counts; segments follow
  std::uint16_t segments = 0;
  bool wide = false;
  float offset = 0.0f;
  float scale = 0.0f;

  // Checks the block against [begin, end): every segment has at least one
  // key and all keys lie inside. Answers the block length with its padding
  // (0 when malformed). `headerBytes` is 10 in curve records.
  static std::size_t Measure(const std::uint8_t* begin, const std::uint8_t* end);
  static CompressedChannel FromBlock(const std::uint8_t* block);
  // `truncate`: compare the integer part of the frame against key frames.
  float Evaluate(float frame, bool truncate) const;
  float Decode(const std::uint8_t* valuePointer) const;
  // Length of a checked block with its padding, from its own header.
  std::size_t BlockLength() const;
};

// The two decoded keys of one channel's last interpolation, kept by one
// user of the channel (a motion component's joint, a packed channel of a
// component). Playback moves a fraction of a key interval a frame, so the
// next frame mostly lies between the same two keys. The pair is found again
// by the keys' twelve bytes and the w rule, never by address, so a hit
// gives exactly what decoding would, whatever moved or was reloaded.
struct QuantizedKeyPairCache {
  std::uint64_t leftBits = 0;   // bytes 0-7 of the left key and the right key
  std::uint32_t rightBits = 0;  // bytes 8-11
  bool quadraticW = false;
  bool valid = false;
  Quaternion left;
  Quaternion right;
};

// A quantised quaternion channel: 48-bit keys in blocks of 32 frames.
struct QuantizedChannel {
  const std::uint8_t* counts = nullptr;
  const std::uint8_t* keys = nullptr;
  std::uint16_t blocks = 0;
  bool quadraticW = false;

  // Checks a record whose header byte is at `header` (counts follow);
  // answers the record length from the code byte at header - 1, or 0.
  static std::size_t Measure(const std::uint8_t* code, const std::uint8_t* end);
  static QuantizedChannel FromRecord(const std::uint8_t* code);
  std::uint32_t KeyCount() const;
  Quaternion Evaluate(float frame) const;
  // Evaluate with a key-pair cache (may be null).
  Quaternion Evaluate(float frame, QuantizedKeyPairCache* cache) const;
  // Evaluate before its slerp: true with the two keys and the factor when
  // the frame lies between two keys (Evaluate is then Slerp(left, right,
  // factor)), false with the value in `left`. A non-null `cache` supplies
  // the decoded pair when it holds the same keys and keeps the new pair.
  bool Interpolation(float frame, Quaternion* left, Quaternion* right, float* factor,
                     QuantizedKeyPairCache* cache = nullptr) const;
  // The last key whose time (32 x block + offset) is strictly before the
  // frame: the frame's block backward, then the earlier blocks.
  bool FindKeyBefore(float frame, Quaternion* key, int* time) const;
  // The first key whose time is at or after the frame, forward block by
  // block, looking at no block at or past blockLimit.
  bool FindKeyAtOrAfter(float frame, int blockLimit, Quaternion* key, int* time) const;
};

// One 6-byte little-endian key.
Quaternion DecodeQuantizedKey(const std::uint8_t* key, bool quadraticW);
// Packs a rotation (normalised on the way) with its frame inside its
// 32-frame block.
void EncodeQuantizedKey(const Quaternion& value, int frameInBlock, bool quadraticW, std::uint8_t out[6]);
inline int QuantizedKeyFrame(const std::uint8_t* key) {
  return key[5] >> 3;
}
// The decoder's own odd polynomial for sine.
float QuantizedSin(float r);

}  // namespace YORB::Ulka::Engine::Dw::Animation
