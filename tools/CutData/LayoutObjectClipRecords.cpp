#include "tools/CutData/LayoutObjectClipRecords.h"

#include "tools/CutData/LibraryClipRecords.h"

namespace CutDataFiles::LayoutObjectClips {

namespace {
constexpr std::size_t kCollisionSize = 20;
constexpr std::size_t kVfxSize = 28;
constexpr std::size_t kSeSize = 28;
constexpr std::size_t kAnimationSize = 40;
constexpr std::size_t kAnimationNameSize = 16;
}  // namespace

using LibraryClips::RecordBuilder;

Bytes CollisionOnOffRecord(bool enable) {
  return RecordBuilder(kCollisionSize).U8(16, enable ? 1 : 0).Get();
}

Bytes VfxRecord(std::int32_t end, bool keep, bool spawn) {
  return RecordBuilder(kVfxSize).I32(16, end).U8(20, keep ? 1 : 0).U8(21, spawn ? 1 : 0).Get();
}

Bytes SeRecord(std::int32_t end, std::int16_t fadeInFrames) {
  return RecordBuilder(kSeSize).I32(16, end).I16(22, fadeInFrames).Get();
}

Bytes AnimationRecord(const std::string& name, std::int32_t end) {
  return RecordBuilder(kAnimationSize).Field(16, name, kAnimationNameSize).I32(32, end).Get();
}

}  // namespace CutDataFiles::LayoutObjectClips
