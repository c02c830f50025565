#include "Application/Scene/Actor/Chara/Visual/CharaVisualPaths.h"

#include <cstdarg>
#include <cstdio>
#include <limits>

namespace Application::Scene::Actor::Chara::Visual::Paths {

namespace {

constexpr std::int64_t kWeaponRowBase = 1000000000;
constexpr std::int64_t kMonsterRowBase = 1000000000;
constexpr std::int64_t kPlayerRowBase = 100010000;
constexpr std::int64_t kFaceRowBase = 200000000;
constexpr std::int64_t kHairRowBase = 300000000;
constexpr std::int64_t kNumberStride = 1000000;
constexpr std::int32_t kTextBuffer = 64;

std::optional<std::int32_t> Fit(std::int64_t value) {
  if (value < 0 || value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::string Format(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

ModelKindNumber DecodeModelCode(std::uint32_t code) {
  if (code >= kWeaponCodeBase) return {2, static_cast<std::int32_t>(code - kWeaponCodeBase)};
  if (code >= kObjectCodeBase) return {3, static_cast<std::int32_t>(code - kObjectCodeBase)};
  if (code >= kMonsterCodeBase) return {1, static_cast<std::int32_t>(code - kMonsterCodeBase)};
  if (code >= kLowMonsterCodeBase) return {1, static_cast<std::int32_t>(code - kLowMonsterCodeBase)};
  return {0, static_cast<std::int32_t>(code)};
}

std::string GetCharaRootPath(std::int32_t kind, std::int32_t number) {
  if (kind < 0 || kind >= kKindCount) return {};
  const std::int32_t k = kind;
  char text[kTextBuffer];
  if (number < 0) {
    std::snprintf(text, sizeof text, "/client/chara/%s/", kKindFolders[k]);
  } else {
    std::snprintf(text, sizeof text, "/client/chara/%s/%s%03d/", kKindFolders[k], kKindPrefixes[k], number);
  }
  return text;
}

const char* GetTextureSetFolder(std::int32_t index) {
  switch (index) {
    case 0:
      return "_tex1/";
    case 1:
      return "_tex2/";
    default:
      return "";
  }
}

std::string ModelCodeText(std::int32_t kind, std::int32_t number) {
  if (kind < 0 || kind > 2) return "c000";
  char text[kTextBuffer];
  std::snprintf(text, sizeof text, "%s%03d", kKindPrefixes[kind], number);
  return text;
}

std::optional<std::int32_t> MonsterEquipRow(std::int32_t number, std::uint32_t piece, std::int32_t entry) {
  const std::int64_t s = entry == 0 ? 0 : entry + 1;
  return Fit(kMonsterRowBase + std::int64_t{number} * kNumberStride +
             std::int64_t{ModelNumberOf(piece)} * 1000 + s * 100 + std::int64_t{Bits(piece, 5, 5)} * 10 +
             Bits(piece, 0, 5));
}

std::optional<std::int32_t> PlayerEquipRow(std::uint32_t piece, std::int32_t entry) {
  return Fit(kPlayerRowBase + std::int64_t{ModelNumberOf(piece)} * 100000 + std::int64_t{entry} * 10000 +
             std::int64_t{Bits(piece, 5, 5)} * 100 + Bits(piece, 0, 5));
}

std::optional<std::int32_t> WeaponRow(std::int32_t number, std::uint32_t model, std::uint32_t variant) {
  return Fit(kWeaponRowBase + std::int64_t{number} * kNumberStride + std::int64_t{model} * 1000 + variant);
}

std::optional<std::int32_t> FaceRow(std::int32_t number, std::uint32_t face) {
  const std::uint32_t t = Bits(face, 0, 8);
  return Fit(kFaceRowBase + std::int64_t{number} * kNumberStride + std::int64_t{FaceNumberOf(face)} * 1000 +
             std::int64_t{t >> 5} * 100 + (t & 31u));
}

std::optional<std::int32_t> HairRow(std::int32_t number, std::uint32_t hair) {
  const std::uint32_t t = Bits(hair, 0, 10);
  return Fit(kHairRowBase + std::int64_t{number} * kNumberStride + std::int64_t{ModelNumberOf(hair)} * 1000 +
             std::int64_t{t >> 5} * 100 + (t & 31u));
}

std::optional<std::int32_t> ColourRow(std::int32_t number, std::int32_t k, std::uint32_t colourRow) {
  return Fit((1000 + std::int64_t{number} + 1000 * std::int64_t{k}) * 100 + colourRow);
}

}  // namespace Application::Scene::Actor::Chara::Visual::Paths
