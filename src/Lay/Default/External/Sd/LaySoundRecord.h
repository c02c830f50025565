#pragma once

// Sound-layout object records as sound emitters carry them: which emitter
// kinds exist, how large each kind's record is, where its positions lie,
// and the conversion into a record placed in world space.

#include <cstddef>
#include <cstdint>

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Sd {

namespace SoundRecord {
// Every position is a four-float vector; the first starts here.
inline constexpr std::size_t kFirstPosition = 32;
inline constexpr std::size_t kPositionSize = 16;
// The sound-source handle (the sound layout's 32-bit bank id slot).
inline constexpr std::size_t kSourceHandle = 8;
// Kind 6 (poly-line sound): the byte holding its vertex count.
inline constexpr std::size_t kPolyLineVertexCount = 324;
// The point slots a poly-line record has (offsets 32 to 287); the fields
// after them are no positions.
inline constexpr std::uint32_t kPolyLinePointSlots = 16;
inline constexpr std::size_t kLargestRecord = 336;
// Kinds 8 to 10 play without a source of their own.
inline constexpr std::uint32_t kFirstSourcelessKind = 8;
inline constexpr std::uint32_t kLastSourcelessKind = 10;
inline constexpr std::uint32_t kEnvironmentKind = 10;
inline constexpr std::uint32_t kPolyLineKind = 6;
inline constexpr std::uint32_t kLastKind = 11;
}  // namespace SoundRecord

// Record size of an emitter kind; 0 for kinds outside 1-11 and for kind 10,
// which makes no sound-layout object.
std::size_t SoundRecordSize(std::uint32_t kind);
// Whether a kind takes the default source handle instead of its source's.
bool UsesDefaultSourceHandle(std::uint32_t kind);
// Positions a record of that kind carries: the fixed count of its kind, or
// for kind 6 the record's own count, at most the 16 point slots it has.
std::uint32_t SoundRecordPositionCount(std::uint32_t kind, const std::uint8_t* record);

// A record buffer large enough for every kind.
struct SoundRecordBytes {
  alignas(16) std::uint8_t bytes[SoundRecord::kLargestRecord] = {};
};

// Copies the record of `kind` (SoundRecordSize bytes of `record`) into
// `out`, writes the handle into its source slot and replaces each position
// p by p x world (row vector, w included: points move, directions only turn
// and scale). The record size, or 0 for a kind that has none (out untouched).
std::size_t ConvertSoundRecord(std::uint32_t kind, const std::uint8_t* record, std::uint32_t handle,
                               const Math::Matrix& world, SoundRecordBytes& out);

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Sd
