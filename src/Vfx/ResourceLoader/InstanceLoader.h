#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Vfx/ResourceLoader/SectionLayout.h"

namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Instance {

// The index of one instance section: its names (kinds 1 to 7) and records
// (kinds 8 to 14) as offsets from the image start, every listed field in
// this machine's order. Records of kind k are at records[k - 8].
struct InstanceBlock {
  static constexpr int kNameKinds = 7;
  std::uint32_t byteCount = 0;
  const std::uint8_t* image = nullptr;  // the copy in copy mode
  bool native = true;
  std::array<std::int32_t, kNameKinds> nameStart{};  // kinds 1 to 7; -1: none
  std::array<std::uint32_t, kNameKinds> nameCount{};
  std::vector<std::uint32_t> names;
  std::array<std::vector<std::uint32_t>, InstanceChunkInfo::kRecordKinds> records;
  std::vector<std::uint8_t> copy;

  const std::vector<std::uint32_t>& Records(int kind) const {
    return records[static_cast<std::size_t>(kind - InstanceChunkInfo::kFirstRecordKind)];
  }
};

// Record sizes: kind 8 172 bytes; kinds 9 to 11 24n + 6; kinds 12 to 14 2n + 6.
inline constexpr std::uint32_t kKind8Size = 172;

// Indexes an instance section (format version 2 or below). `copyMode` 1
// indexes (and reverses) a copy of the image; otherwise the caller's image
// is reversed in place and must outlive the block. A damaged image is
// refused whole (null, with a one-line reason).
std::unique_ptr<InstanceBlock> LoadFromMemory(std::uint8_t* image, std::size_t size, int copyMode,
                                              std::string* error = nullptr);

}  // namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Instance
