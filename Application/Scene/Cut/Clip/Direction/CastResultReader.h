#pragma once

// A read-only view over the action result block of an action's effect
// parameters: the main target and, per target, its id, value, flag word,
// direction and key byte. Little-endian, read in place; the block must
// outlive the reader. Every target accessor checks the index against the
// block's target count and against the block's size (an index outside
// answers 0), so a record's count cannot lead reads past the block.

#include <cstddef>
#include <cstdint>

namespace Application::Scene::Cut::Clip {

class CastResultReader {
 public:
  static constexpr std::size_t kMainTargetOffset = 12;
  static constexpr std::size_t kTargetCountOffset = 48;
  static constexpr std::size_t kTargetsOffset = 56;
  static constexpr std::size_t kTargetSize = 20;
  static constexpr std::size_t kValueOffset = 4;
  static constexpr std::size_t kFlagsOffset = 8;
  static constexpr std::size_t kDirectionOffset = 14;
  static constexpr std::size_t kKeyOffset = 15;

  CastResultReader(const std::uint8_t* block, std::size_t size)
      : block_(block), size_(block != nullptr ? size : 0) {}

  std::uint32_t GetMainTargetId() const { return Read32(kMainTargetOffset); }
  // The block's count, limited to the targets the block holds.
  std::uint16_t GetTargetCount() const;
  bool IsTarget(std::size_t i) const { return i < GetTargetCount(); }

  std::uint32_t GetTargetId(std::size_t i) const { return TargetWord(i, 0); }
  std::uint32_t GetTargetValue(std::size_t i) const { return TargetWord(i, kValueOffset); }
  std::uint32_t GetTargetFlags(std::size_t i) const { return TargetWord(i, kFlagsOffset); }
  std::uint8_t GetTargetDirection(std::size_t i) const { return TargetByte(i, kDirectionOffset); }
  std::uint8_t GetTargetKey(std::size_t i) const { return TargetByte(i, kKeyOffset); }

  std::uint32_t GetTargetKind(std::size_t i) const { return Bits(i, 27, 4); }
  std::uint32_t GetTargetResult(std::size_t i) const { return Bits(i, 9, 6); }
  std::uint32_t GetTargetStrength(std::size_t i) const { return Bits(i, 0, 2); }
  // The further fields of the flag word, named by their bits.
  std::uint32_t GetTargetBits0To2(std::size_t i) const { return Bits(i, 0, 3); }
  std::uint32_t GetTargetBits0To4(std::size_t i) const { return Bits(i, 0, 5); }
  std::uint32_t GetTargetBits2To5(std::size_t i) const { return Bits(i, 2, 4); }
  std::uint32_t GetTargetBits3To6(std::size_t i) const { return Bits(i, 3, 4); }
  std::uint32_t GetTargetBits5To7(std::size_t i) const { return Bits(i, 5, 3); }
  std::uint32_t GetTargetBits6To8(std::size_t i) const { return Bits(i, 6, 3); }
  std::uint32_t GetTargetBits8To13(std::size_t i) const { return Bits(i, 8, 6); }
  std::uint32_t GetTargetBits15To16(std::size_t i) const { return Bits(i, 15, 2); }
  std::uint32_t GetTargetBits19To20(std::size_t i) const { return Bits(i, 19, 2); }
  std::uint32_t GetTargetBits21To23(std::size_t i) const { return Bits(i, 21, 3); }

  bool IsReaction(std::size_t i) const {
    const std::uint32_t kind = GetTargetKind(i);
    return kind == 1 || kind == 7;
  }
  bool IsKind2(std::size_t i) const { return GetTargetKind(i) == 2; }
  bool IsKindRange7To10(std::size_t i) const { return GetTargetKind(i) - 7u <= 3u; }
  bool IsDodge(std::size_t i) const { return GetTargetResult(i) == 1; }
  bool IsReactionResult5(std::size_t i) const { return IsReaction(i) && GetTargetResult(i) == 5; }
  bool IsReactionResult7Or8(std::size_t i) const {
    const std::uint32_t result = GetTargetResult(i);
    return IsReaction(i) && (result == 7 || result == 8);
  }

 private:
  std::uint32_t Read32(std::size_t offset) const;
  std::uint32_t TargetWord(std::size_t i, std::size_t field) const {
    return IsTarget(i) ? Read32(kTargetsOffset + kTargetSize * i + field) : 0;
  }
  std::uint8_t TargetByte(std::size_t i, std::size_t field) const {
    const std::size_t offset = kTargetsOffset + kTargetSize * i + field;
    return IsTarget(i) && offset < size_ ? block_[offset] : 0;
  }
  std::uint32_t Bits(std::size_t i, unsigned first, unsigned width) const {
    return (GetTargetFlags(i) >> first) & ((1u << width) - 1u);
  }

  const std::uint8_t* block_;
  std::size_t size_;
};

}  // namespace Application::Scene::Cut::Clip
