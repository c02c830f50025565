#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Dw::ResourceLoader {

// The 176-byte node record of hierarchy data (little-endian once read).
struct HierarchyRecordLayout {
  static constexpr std::size_t kSize = 176;
  static constexpr std::size_t kWordCount = kSize / 4;
  static constexpr std::size_t kName = 0;
  static constexpr std::size_t kKind = 4;
  static constexpr std::size_t kParentName = 8;
  static constexpr std::size_t kSecondValue = 12;
  static constexpr std::size_t kTranslation = 16;
  static constexpr std::size_t kRotation = 28;
  static constexpr std::size_t kScale = 44;
  static constexpr std::size_t kParentIndex = 56;
  static constexpr std::size_t kFirstChild = 60;
  static constexpr std::size_t kNextSibling = 64;
  static constexpr std::size_t kOwnIndex = 68;
  static constexpr std::size_t kFlags = 72;
  static constexpr std::size_t kUserValue = 76;
  static constexpr std::size_t kModeWord = 80;
  static constexpr std::size_t kExtraFloat = 84;
  static constexpr std::size_t kBlockA = 88;
  static constexpr std::size_t kBlockB = 152;

  static constexpr std::uint32_t kFlagBit0 = 1u << 0;
  static constexpr std::uint32_t kFlagQuaternion = 1u << 1;
  static constexpr std::uint32_t kFlagBit3 = 1u << 3;
  static constexpr std::uint32_t kFlagAccumulatedScale = 1u << 4;
};

}  // namespace YORB::Ulka::Engine::Dw::ResourceLoader
