#pragma once

#include <cstdint>
#include <cstring>

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

// The 16-byte identifier of a resource. All zero is the null id, which
// never matches anything in searches.
struct ResourceUid {
  static constexpr std::size_t kSize = 16;
  static constexpr std::size_t kTextCapacity = 15;

  std::uint8_t bytes[kSize] = {};

  // Four numbers, each stored most significant byte first.
  static ResourceUid Set(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  // Two 64-bit halves, each stored most significant byte first.
  static ResourceUid FromHalves(std::uint64_t first, std::uint64_t second);
  // At most the last 15 characters of the text in bytes 0..14; byte 15 and
  // the rest are zero. A null text gives the null id.
  static ResourceUid FromText(const char* text);

  bool IsNull() const;
  friend bool operator==(const ResourceUid& a, const ResourceUid& b) {
    return std::memcmp(a.bytes, b.bytes, kSize) == 0;
  }
  friend bool operator!=(const ResourceUid& a, const ResourceUid& b) { return !(a == b); }
};

// Type codes are multi-character constants, first letter in the most
// significant byte: MakeTypeCode("skl") == 0x736B6C.
constexpr std::uint32_t MakeTypeCode(const char* text) {
  std::uint32_t code = 0;
  for (int i = 0; i < 4 && text[i] != '\0'; ++i) code = (code << 8) | static_cast<std::uint8_t>(text[i]);
  return code;
}

inline constexpr std::uint32_t kTypeNull = MakeTypeCode("null");
inline constexpr std::uint32_t kTypeAny = 0;
inline constexpr std::uint32_t kTypeSkeleton = MakeTypeCode("skl");
inline constexpr std::uint32_t kTypeElementId = MakeTypeCode("elb");
inline constexpr std::uint32_t kTypeDependency = MakeTypeCode("depb");
inline constexpr std::uint32_t kTypePackedBin = MakeTypeCode("bin");
inline constexpr std::uint32_t kTypePackedTrb = MakeTypeCode("trb");

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
