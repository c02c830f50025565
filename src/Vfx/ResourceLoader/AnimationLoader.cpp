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
  static constexpr Walk::SectionMessages kMessages{
      "animation section too short", "animation section too large",
      "animation section marker is not 1 in either byte order", "not an animation section",
      "animation section of format version 3 or later"};
  auto block = std::make_unique<AnimationBlock>();
  AnimationChunkInfo counts;
  std::uint8_t* base = nullptr;
  if (const char* why =
          Walk::OpenSection(image, size, copyMode, SectionKind::Animation, kMessages, *block, counts, base))
    return fail(why);
  const bool native = block->native;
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
