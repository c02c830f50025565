#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Vfx/ResourceLoader/SectionLayout.h"

namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Animation {

// The index of one animation section: its names (kind 1) and its key
// tracks (kind 2, 8 + 17n bytes) and channels (kind 3, 33 + 2n bytes) as
// offsets from the image start, every listed field in this machine's order.
struct AnimationBlock {
  std::uint32_t byteCount = 0;
  const std::uint8_t* image = nullptr;  // the copy in copy mode
  bool native = true;
  std::int32_t nameStart = -1;
  std::vector<std::uint32_t> names;
  std::vector<std::uint32_t> records2;
  std::vector<std::uint32_t> records3;
  std::vector<std::uint8_t> copy;
};

inline constexpr std::uint32_t kKeySize = 17;

// Indexes an animation section (format version 2 or below), as the
// instance loader does.
std::unique_ptr<AnimationBlock> LoadFromMemory(std::uint8_t* image, std::size_t size, int copyMode,
                                               std::string* error = nullptr);

}  // namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Animation
