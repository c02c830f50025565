#include "src/Lay/Default/External/Sd/LaySoundRecord.h"

#include <algorithm>
#include <cstring>

namespace YORB::Ulka::Engine::Lay::Default::External::Sd {

namespace {

struct KindShape {
  std::size_t size;
  std::uint32_t positions;
};

// Index = kind. Kind 6 takes its count from the record; kind 10 has no record.
constexpr KindShape kShapes[SoundRecord::kLastKind + 1] = {
    {0, 0},   {80, 0},  {64, 0},  {128, 1}, {128, 1}, {112, 2},
    {336, 0}, {160, 4}, {112, 4}, {128, 4}, {0, 0},   {320, 16},
};

}  // namespace

std::size_t SoundRecordSize(std::uint32_t kind) {
  return kind <= SoundRecord::kLastKind ? kShapes[kind].size : 0;
}

bool UsesDefaultSourceHandle(std::uint32_t kind) {
  return kind >= SoundRecord::kFirstSourcelessKind && kind <= SoundRecord::kLastSourcelessKind;
}

std::uint32_t SoundRecordPositionCount(std::uint32_t kind, const std::uint8_t* record) {
  if (SoundRecordSize(kind) == 0) return 0;
  if (kind != SoundRecord::kPolyLineKind) return kShapes[kind].positions;
  if (record == nullptr) return 0;
  return std::min<std::uint32_t>(record[SoundRecord::kPolyLineVertexCount], SoundRecord::kPolyLinePointSlots);
}

std::size_t ConvertSoundRecord(std::uint32_t kind, const std::uint8_t* record, std::uint32_t handle,
                               const Math::Matrix& world, SoundRecordBytes& out) {
  const std::size_t size = SoundRecordSize(kind);
  if (size == 0 || record == nullptr) return 0;
  const std::uint32_t count = SoundRecordPositionCount(kind, record);
  const std::size_t positionsEnd = SoundRecord::kFirstPosition + count * SoundRecord::kPositionSize;
  // One pass: the header and the fields after the positions are copied, each
  // position is read from the record (which may be unaligned) and written
  // transformed as a four-lane row vector times the matrix.
  std::memcpy(out.bytes, record, SoundRecord::kFirstPosition);
  const std::uint8_t* from = record + SoundRecord::kFirstPosition;
  auto* to = reinterpret_cast<float*>(out.bytes + SoundRecord::kFirstPosition);
  for (std::uint32_t i = 0; i < count; ++i, from += SoundRecord::kPositionSize, to += 4)
    _mm_store_ps(to, world.Apply(_mm_loadu_ps(reinterpret_cast<const float*>(from))));
  std::memcpy(out.bytes + positionsEnd, record + positionsEnd, size - positionsEnd);
  std::memcpy(out.bytes + SoundRecord::kSourceHandle, &handle, sizeof handle);
  return size;
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Sd
