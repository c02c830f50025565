#include "src/Vfx/ResourceLoader/InstanceLoader.h"

#include "src/Vfx/ResourceLoader/SectionWalk.h"

namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Instance {

namespace {

// One record of `kind` at the cursor: reverses its fields and moves past it.
bool InstanceRecord(Walk::Cursor& b, std::uint8_t kind) {
  const std::uint32_t r = b.At();
  std::uint32_t n = 0;
  if (kind == 8) {
    if (!b.Fix(r, 0, 4, 21) || !b.Fix(r, 84, 2, 1)) return false;
    return b.Skip(kKind8Size);
  }
  if (kind <= 11) {
    if (!b.U32(r, 0, n) || !b.Fix(r, 4, 4, 6ull * n) || !b.Fix(r, 4 + 24ull * n, 2, 1)) return false;
    return b.Skip(24ull * n + 6);
  }
  if (!b.U32(r, 0, n) || !b.Fix(r, 4, 2, n) || !b.Fix(r, 4 + 2ull * n, 2, 1)) return false;
  return b.Skip(2ull * n + 6);
}

}  // namespace

std::unique_ptr<InstanceBlock> LoadFromMemory(std::uint8_t* image, std::size_t size, int copyMode,
                                              std::string* error) {
  auto fail = [&](const char* why) -> std::unique_ptr<InstanceBlock> {
    if (error != nullptr) *error = why;
    return nullptr;
  };
  static constexpr Walk::SectionMessages kMessages{"instance section too short", "instance section too large",
                                                   "instance section marker is not 1 in either byte order",
                                                   "not an instance section",
                                                   "instance section of format version 3 or later"};
  auto block = std::make_unique<InstanceBlock>();
  InstanceChunkInfo counts;
  std::uint8_t* base = nullptr;
  if (const char* why =
          Walk::OpenSection(image, size, copyMode, SectionKind::Instance, kMessages, *block, counts, base))
    return fail(why);
  const bool native = block->native;
  Walk::Found<InstanceBlock::kNameKinds, InstanceChunkInfo::kRecordKinds> found;
  const char* why = Walk::Chunks(
      base, FileInfo::kSize + InstanceChunkInfo::kSize, static_cast<std::uint32_t>(size), native,
      counts.nameCount, counts.recordCounts, found,
      [](std::uint8_t kind) { return kind >= 1 && kind <= 7 ? kind - 1 : -1; },
      [](std::uint8_t kind) { return kind >= 8 && kind <= 14 ? kind - 8 : -1; }, InstanceRecord);
  if (why != nullptr) return fail(why);
  block->nameStart = found.nameStart;
  block->nameCount = found.nameCount;
  block->names = std::move(found.names);
  block->records = std::move(found.records);
  return block;
}

}  // namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Instance
