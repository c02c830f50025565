#pragma once

// The text and number rules the character visuals share: model kinds and
// their folders, the decoding of a model code, the root and texture-set
// folders, the model code text and the data-sheet row ids of an appearance.

#include <cstdint>
#include <optional>
#include <string>

namespace Application::Scene::Actor::Chara::Visual::Paths {

// Extensions handed to the data-file resolution (never appended to a path).
inline constexpr const char* kDataExtension = ".bin";
inline constexpr const char* kSoundExtension = ".sri";
// A sheet waiter entry that waits for no row.
inline constexpr std::int32_t kNoRow = -1;

// printf-style text of at most 255 characters.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Model kinds: 0 player race, 1 monster, 2 weapon, 3 background object.
inline constexpr std::int32_t kKindCount = 4;
inline constexpr const char* kKindFolders[kKindCount] = {"pc", "mon", "wep", "bgobj"};
inline constexpr const char* kKindPrefixes[kKindCount] = {"c", "m", "w", "b"};

// Bounds of the model-code ranges (appearance word 0).
inline constexpr std::uint32_t kWeaponCodeBase = 40000;
inline constexpr std::uint32_t kObjectCodeBase = 20000;
inline constexpr std::uint32_t kMonsterCodeBase = 10000;
inline constexpr std::uint32_t kLowMonsterCodeBase = 256;

struct ModelKindNumber {
  std::int32_t kind;
  std::int32_t number;
  bool operator==(const ModelKindNumber&) const = default;
};

ModelKindNumber DecodeModelCode(std::uint32_t code);

// "/client/chara/<folder>/" for a negative number, otherwise
// "/client/chara/<folder>/<prefix><number, three digits>/". A kind outside
// 0..3 has no folder: the answer is empty.
std::string GetCharaRootPath(std::int32_t kind, std::int32_t number);
// "_tex1/" for index 0, "_tex2/" for index 1, empty for any other.
const char* GetTextureSetFolder(std::int32_t index);
// "c%03d", "m%03d", "w%03d" of the number for kinds 0, 1, 2, "c000" for
// others. Numbers of four digits (monsters reach 9999) keep all four.
std::string ModelCodeText(std::int32_t kind, std::int32_t number);

// Bit fields of the packed appearance ids.
inline std::uint32_t Bits(std::uint32_t value, std::uint32_t first, std::uint32_t count) {
  return (value >> first) & ((1u << count) - 1u);
}
inline std::uint32_t ModelNumberOf(std::uint32_t id) {
  return Bits(id, 10, 10);
}
inline std::uint32_t FaceNumberOf(std::uint32_t id) {
  return Bits(id, 8, 6);
}
inline std::uint32_t WeaponModelOf(std::uint32_t id) {
  return Bits(id, 20, 10);
}

// The packed appearance words read back (the inverse of the element's
// packers). Each carries the 2-bit tag of bits 30 and 31 first, which the
// packers leave 0.
struct AppearanceTriple {
  std::uint32_t tag;
  std::uint32_t high;
  std::uint32_t middle;
  std::uint32_t low;
  bool operator==(const AppearanceTriple&) const = default;
};
struct AppearancePair {
  std::uint32_t tag;
  std::uint32_t high;
  std::uint32_t low;
  bool operator==(const AppearancePair&) const = default;
};
struct AppearanceSingle {
  std::uint32_t tag;
  std::uint32_t value;
  bool operator==(const AppearanceSingle&) const = default;
};
inline std::uint32_t AppearanceTagOf(std::uint32_t word) {
  return word >> 30;
}
// Bits 14-28, 8-13, 0-7.
inline AppearanceTriple ReadAppearanceTriple15(std::uint32_t word) {
  return {AppearanceTagOf(word), Bits(word, 14, 15), Bits(word, 8, 6), Bits(word, 0, 8)};
}
// Bits 10-19, 0-9.
inline AppearancePair ReadAppearancePair(std::uint32_t word) {
  return {AppearanceTagOf(word), Bits(word, 10, 10), Bits(word, 0, 10)};
}
// Bits 10-19.
inline AppearanceSingle ReadAppearanceSingle(std::uint32_t word) {
  return {AppearanceTagOf(word), Bits(word, 10, 10)};
}
// Bits 20-29, 10-19, 0-9.
inline AppearanceTriple ReadAppearanceTriple10(std::uint32_t word) {
  return {AppearanceTagOf(word), Bits(word, 20, 10), Bits(word, 10, 10), Bits(word, 0, 10)};
}

// Data-sheet row ids. Each is computed wide; an id that does not fit a
// signed 32-bit row id (monster and weapon numbers from 1148 on) is none.
std::optional<std::int32_t> MonsterEquipRow(std::int32_t number, std::uint32_t piece, std::int32_t entry);
std::optional<std::int32_t> PlayerEquipRow(std::uint32_t piece, std::int32_t entry);
std::optional<std::int32_t> WeaponRow(std::int32_t number, std::uint32_t model, std::uint32_t variant);
std::optional<std::int32_t> FaceRow(std::int32_t number, std::uint32_t face);
std::optional<std::int32_t> HairRow(std::int32_t number, std::uint32_t hair);
std::optional<std::int32_t> ColourRow(std::int32_t number, std::int32_t k, std::uint32_t colourRow);

}  // namespace Application::Scene::Actor::Chara::Visual::Paths
