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
  std::memcpy(out.bytes, record, size);
  std::memcpy(out.bytes + SoundRecord::kSourceHandle, &handle, sizeof handle);
  const std::uint32_t count = SoundRecordPositionCount(kind, out.bytes);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t* slot = out.bytes + SoundRecord::kFirstPosition + i * SoundRecord::kPositionSize;
    float v[4];
    std::memcpy(v, slot, sizeof v);
    float r[4];
    for (int c = 0; c < 4; ++c)
      r[c] = v[0] * world.m[0][c] + v[1] * world.m[1][c] + v[2] * world.m[2][c] + v[3] * world.m[3][c];
    std::memcpy(slot, r, sizeof r);
  }
  return size;
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Sd
