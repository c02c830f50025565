#include "yorb/Input/PadConfig.h"

#include <cstring>

namespace Yorb::Input {

namespace {

constexpr std::size_t kInstanceOffset = 4;
constexpr std::size_t kProductOffset = 20;
constexpr std::size_t kBackgroundOffset = 36;
constexpr std::size_t kDeadZoneOffset = 40;
constexpr std::size_t kMappingOffset = 44;
constexpr std::size_t kVibrationOffset = 68;
constexpr std::size_t kUnreadOffset = 72;
constexpr std::size_t kGuidSize = 16;

constexpr std::uint8_t kDefaultMapping[PadConfig::kMappingCount] = {
    34, 35, 32, 33, 38, 39, 36, 37, 42, 43, 40, 41, 9, 7, 6, 8, 4, 45, 2, 5, 47, 3, 0, 1};

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void WriteU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

Platform::GUID ReadGuid(const std::uint8_t* p) {
  Platform::GUID guid;
  guid.Data1 = ReadU32(p);
  guid.Data2 = static_cast<std::uint16_t>(p[4] | (p[5] << 8));
  guid.Data3 = static_cast<std::uint16_t>(p[6] | (p[7] << 8));
  std::memcpy(guid.Data4, p + 8, sizeof guid.Data4);
  return guid;
}

void WriteGuid(std::uint8_t* p, const Platform::GUID& guid) {
  WriteU32(p, guid.Data1);
  p[4] = static_cast<std::uint8_t>(guid.Data2);
  p[5] = static_cast<std::uint8_t>(guid.Data2 >> 8);
  p[6] = static_cast<std::uint8_t>(guid.Data3);
  p[7] = static_cast<std::uint8_t>(guid.Data3 >> 8);
  std::memcpy(p + 8, guid.Data4, sizeof guid.Data4);
}

}  // namespace

PadConfig PadConfig::Defaults() {
  PadConfig config;
  std::memcpy(config.mapping, kDefaultMapping, sizeof config.mapping);
  return config;
}

PadConfig PadConfig::FromBytes(const void* bytes, std::size_t size) {
  PadConfig config;
  if (bytes == nullptr || size < kFileSize) return config;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  config.magic = ReadU32(p);
  config.instance = ReadGuid(p + kInstanceOffset);
  config.product = ReadGuid(p + kProductOffset);
  config.background = ReadU32(p + kBackgroundOffset);
  config.deadZoneTenths = ReadU32(p + kDeadZoneOffset);
  std::memcpy(config.mapping, p + kMappingOffset, kMappingCount);
  config.vibration = ReadU32(p + kVibrationOffset);
  std::memcpy(config.unread, p + kUnreadOffset, kUnreadBytes);
  return config;
}

void PadConfig::ToBytes(std::uint8_t (&out)[kFileSize]) const {
  std::memset(out, 0, kFileSize);
  WriteU32(out, magic);
  WriteGuid(out + kInstanceOffset, instance);
  WriteGuid(out + kProductOffset, product);
  WriteU32(out + kBackgroundOffset, background);
  WriteU32(out + kDeadZoneOffset, deadZoneTenths);
  std::memcpy(out + kMappingOffset, mapping, kMappingCount);
  WriteU32(out + kVibrationOffset, vibration);
  std::memcpy(out + kUnreadOffset, unread, kUnreadBytes);
}

static_assert(kUnreadOffset + PadConfig::kUnreadBytes == PadConfig::kFileSize);
static_assert(kMappingOffset + PadConfig::kMappingCount == kVibrationOffset);
static_assert(kProductOffset + kGuidSize == kBackgroundOffset);

}  // namespace Yorb::Input
