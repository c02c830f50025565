#include "src/Vfx/ResourceLoader/AnimationLoader.h"

#include "src/Vfx/ResourceLoader/SectionWalk.h"

namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Animation {

namespace {

bool AnimationRecord(Walk::Cursor& b, std::uint8_t kind) {
  const std::uint32_t r = b.At();
  std::uint32_t n = 0;
  if (kind == 2) {
    if (!b.Fix(r, 0, 4, 1) || !b.U32(r, 4, n)) return false;
    for (std::uint64_t k = 0; k < n; ++k)
      if (!b.Fix(r, 8 + kKeySize * k, 4, 4) || !b.Fix(r, 8 + kKeySize * k + 16, 1, 1)) return false;
    return b.Skip(8 + std::uint64_t{kKeySize} * n);
  }
  if (!b.Fix(r, 0, 4, 1) || !b.Fix(r, 9, 4, 3) || !b.U32(r, 21, n) || !b.Fix(r, 25, 2, 4) ||
      !b.Fix(r, 33, 2, n))
    return false;
  return b.Skip(33 + 2ull * n);
}

}  // namespace

std::unique_ptr<AnimationBlock> LoadFromMemory(std::uint8_t* image, std::size_t size, int copyMode,
                                               std::string* error) {
  auto fail = [&](const char* why) -> std::unique_ptr<AnimationBlock> {
    if (error != nullptr) *error = why;
    return nullptr;
  };
  if (image == nullptr || size < FileInfo::kSize + AnimationChunkInfo::kSize)
    return fail("animation section too short");
  if (size > UINT32_MAX) return fail("animation section too large");
  auto block = std::make_unique<AnimationBlock>();
  std::uint8_t* base = image;
  if (copyMode == 1) {
    block->copy.assign(image, image + size);
    base = block->copy.data();
  }
  FileInfo info;
  bool native = true;
  info.Load(base, size, native);
  if (info.marker != 1) return fail("animation section marker is not 1 in either byte order");
  if (info.section != static_cast<std::uint32_t>(SectionKind::Animation))
    return fail("not an animation section");
  if (info.version > 2) return fail("animation section of format version 3 or later");
  AnimationChunkInfo counts;
  counts.Load(base + FileInfo::kSize, size - FileInfo::kSize, native);
  block->byteCount = static_cast<std::uint32_t>(size);
  block->image = base;
  block->native = native;
  Walk::Found<1, AnimationChunkInfo::kRecordKinds> found;
  const char* why = Walk::Chunks(
      base, FileInfo::kSize + AnimationChunkInfo::kSize, static_cast<std::uint32_t>(size), native,
      counts.nameCount, counts.recordCounts, found, [](std::uint8_t kind) { return kind == 1 ? 0 : -1; },
      [](std::uint8_t kind) { return kind == 2 || kind == 3 ? kind - 2 : -1; }, AnimationRecord);
  if (why != nullptr) return fail(why);
  block->nameStart = found.nameStart[0];
  block->names = std::move(found.names);
  block->records2 = std::move(found.records[0]);
  block->records3 = std::move(found.records[1]);
  return block;
}

}  // namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Animation
