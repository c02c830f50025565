#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Vfx/ResourceLoader/SectionLayout.h"

namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Model {

// The index of one model section: where its names and records lie, as
// offsets from the image start, with every multi-byte field of the records
// in this machine's order. Record kinds 9 to 16 are at records[kind - 9].
struct ModelBlock {
  std::uint32_t formatVersion = 0;
  std::uint32_t subVersion = 0;
  std::uint32_t byteCount = 0;
  const std::uint8_t* image = nullptr;  // the copy in copy mode
  bool native = true;
  // Name kinds 0 to 8 (2 unused): where each kind's names begin in `names`
  // (-1: none) and how many the last chunk of the kind held.
  std::array<std::int32_t, 9> nameStart{};
  std::array<std::uint32_t, 9> nameCount{};
  std::vector<std::uint32_t> names;  // offsets of NUL-terminated texts
  std::uint32_t headerWord = 0;      // kind 2, as stored
  std::uint16_t headerHalf = 0;
  std::array<std::vector<std::uint32_t>, ModelChunkInfo::kRecordKinds> records;
  std::vector<std::uint32_t> dataOffsets11;  // interleaved data of kind-11 records
  std::vector<std::uint32_t> dataOffsets12;  // u16 arrays of kind-12 records
  std::vector<std::uint8_t> copy;

  const std::vector<std::uint32_t>& Records(int kind) const {
    return records[kind - ModelChunkInfo::kFirstRecordKind];
  }
  // Interleaved kind-11 and kind-12 layouts (format 2, sub-version 1 on).
  bool Interleaved() const { return formatVersion == 2 && subVersion >= 1; }
};

// Indexes a model section image. `copyMode` 1 copies the image into the
// block and reverses the copy; otherwise the caller's image is reversed and
// indexed in place and must outlive the block. Every chunk, count and record
// is bounded by the image; a damaged image is refused whole (null, with a
// one-line reason).
std::unique_ptr<ModelBlock> LoadFromMemory(std::uint8_t* image, std::size_t size, int copyMode,
                                           std::string* error = nullptr);

}  // namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Model
