#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Cut/Scheduler/CutDataFormat.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// Walks a run of chunks of one header kind. Every chunk is checked against
// the end of the bytes it lies in: a chunk whose header or size leaves them
// (or whose size is 0, which would never step on) ends the walk, and
// IsBroken tells that from a normal end.
class ChunkIteratorBase {
 public:
  ChunkIteratorBase() = default;
  ChunkIteratorBase(const std::uint8_t* chunk, int count, const std::uint8_t* end, CutData::Variant variant);

  bool IsValid() const { return left_ > 0 && fits_; }
  // Chunks were left but the current one does not fit its bytes.
  bool IsBroken() const { return left_ > 0 && !fits_; }
  const std::uint8_t* GetHeader() const { return IsValid() ? chunk_ : nullptr; }
  const std::uint8_t* GetData() const { return IsValid() ? chunk_ + header_ : nullptr; }
  // Count field of the current chunk, as the signed value callers take.
  std::int16_t GetCount() const;
  std::size_t GetDataSize() const { return IsValid() ? GetSize() - header_ : 0; }
  std::size_t GetSize() const;
  // The address right after the current chunk.
  const std::uint8_t* GetEnd() const { return IsValid() ? chunk_ + GetSize() : nullptr; }
  void Next();

 protected:
  void Check();

  const std::uint8_t* chunk_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  int left_ = 0;
  std::size_t header_ = 16;
  bool fits_ = false;
};

// 16-byte chunk headers (cut scene data).
class ChunkIterator : public ChunkIteratorBase {
 public:
  ChunkIterator() = default;
  ChunkIterator(const std::uint8_t* chunk, int count, const std::uint8_t* end)
      : ChunkIteratorBase(chunk, count, end, CutData::Variant::kCutScene) {}
  // Address of the six tag bytes.
  const std::uint8_t* GetTag() const { return GetHeader(); }
  bool TagIs(const char (&tag)[6]) const { return IsValid() && CutData::TagIs16(chunk_, tag); }
  std::uint8_t GetVersion() const { return IsValid() ? chunk_[CutData::kVersionOffset16] : 0; }
};

// 8-byte chunk headers (action- and motion-curve data); no version byte.
class ChunkIterator8 : public ChunkIteratorBase {
 public:
  ChunkIterator8() = default;
  ChunkIterator8(const std::uint8_t* chunk, int count, const std::uint8_t* end)
      : ChunkIteratorBase(chunk, count, end, CutData::Variant::kCurve) {}
  std::uint32_t GetTag() const { return IsValid() ? CutData::U32(chunk_) : 0; }
  bool TagIs(const char (&tag)[5]) const { return IsValid() && GetTag() == CutData::TagValue8(tag); }
};

// True when the bytes start with "KVDB" and hold "@CFHD" at offset 48, both
// compared without regard to case; false for fewer than 53 bytes.
bool IsCutSceneData(const void* bytes, std::size_t size);

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
