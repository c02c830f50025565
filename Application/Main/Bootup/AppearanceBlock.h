#pragma once

// The character-creation appearance block (67 words) and the packing of its
// colour, hair and face words. Appearance kinds 0-17 name the values the
// creation screens change; setting one rebuilds its packed word with the
// other fields unchanged. Values wider than their field are cut to it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Application::Main::Bootup {

enum class AppearanceKind : std::int32_t {
  kSize = 0,
  kVoice = 1,
  kSkintone = 2,
  kHair = 3,
  kHaircolor = 4,
  kHairOption1 = 5,
  kHairOption2 = 6,
  kEyes = 7,
  kFace = 8,
  kFaceBrow = 9,
  kFaceEye = 10,
  kFaceIris = 11,
  kFaceNose = 12,
  kFaceMouth = 13,
  kFaceJaw = 14,
  kFaceCheek = 15,
  kFaceOption1 = 16,
  kFaceOption2 = 17,
};
inline constexpr std::int32_t kAppearanceKindCount = 18;

// A bit field of a packed word.
struct PackedField {
  std::uint32_t shift;
  std::uint32_t bits;
  constexpr std::uint32_t Mask() const { return ((1u << bits) - 1u) << shift; }
  constexpr std::uint32_t Put(std::uint32_t word, std::uint32_t value) const {
    return (word & ~Mask()) | ((value << shift) & Mask());
  }
  constexpr std::uint32_t Get(std::uint32_t word) const { return (word & Mask()) >> shift; }
};

namespace Packing {
inline constexpr PackedField kColourSkintone{0, 10};
inline constexpr PackedField kColourHaircolor{10, 10};
inline constexpr PackedField kColourEyes{20, 10};
inline constexpr PackedField kHairOption1{0, 5};
inline constexpr PackedField kHairOption2{5, 5};
inline constexpr PackedField kHair{10, 22};
inline constexpr PackedField kFaceOption1{0, 5};
inline constexpr PackedField kFaceOption2{5, 3};
inline constexpr PackedField kFace{8, 6};
inline constexpr PackedField kFaceJaw{14, 2};
inline constexpr PackedField kFaceMouth{16, 2};
inline constexpr PackedField kFaceCheek{18, 2};
inline constexpr PackedField kFaceNose{20, 3};
inline constexpr PackedField kFaceEye{23, 3};
inline constexpr PackedField kFaceIris{26, 1};
inline constexpr PackedField kFaceBrow{27, 3};
}  // namespace Packing

struct AppearanceBlock {
  static constexpr std::size_t kWordCount = 67;
  static constexpr std::size_t kEquipmentCount = 22;
  static constexpr std::size_t kBodyModel = 1;
  static constexpr std::size_t kSize = 2;
  static constexpr std::size_t kSkintone = 3;
  static constexpr std::size_t kHaircolor = 4;
  static constexpr std::size_t kEyes = 5;
  static constexpr std::size_t kVoice = 6;
  static constexpr std::size_t kFaceWord = 7;
  static constexpr std::size_t kHairWord = 8;

  std::array<std::uint32_t, kWordCount> words{};

  // All zero but the default body, size, face, hair and equipment words.
  static AppearanceBlock Default();
  // The block word of equipment value i (0-21): 16-22, 30-35, 48-56.
  static std::size_t EquipmentWord(std::size_t index);
  std::uint32_t GetEquipment(std::size_t index) const { return words[EquipmentWord(index)]; }
  void SetEquipment(std::size_t index, std::uint32_t value) { words[EquipmentWord(index)] = value; }
  // Sets one appearance value; false for a kind outside 0-17.
  bool Set(AppearanceKind kind, std::uint32_t value);
  // Skintone, haircolor and eyes in one word.
  std::uint32_t ColourWord() const;

  bool operator==(const AppearanceBlock&) const = default;
};

}  // namespace Application::Main::Bootup
