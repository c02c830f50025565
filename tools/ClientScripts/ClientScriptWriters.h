#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Tools::ClientScripts {

struct StaticActor {
  std::uint32_t number = 0;
  std::string name;
};

// The static-actor table: a 32-bit big-endian count, then per entry a
// 32-bit big-endian number and the zero-terminated name.
std::vector<std::uint8_t> WriteStaticActorTable(const std::vector<StaticActor>& actors);
// The same table in the "sane" wrapper: "sane", the plain length (32-bit
// big-endian) and the table enciphered with the base library's cipher.
std::vector<std::uint8_t> WriteSaneStaticActorTable(const std::vector<StaticActor>& actors);
// A wrapper around any plain bytes, with a stated length that may differ
// from theirs (for readers that must refuse it).
std::vector<std::uint8_t> WrapSane(std::span<const std::uint8_t> plain, std::uint32_t statedLength);

// An actor's initialisation record: the area id (32-bit little-endian), the
// instance and class names (32 bytes each, zero-filled, cut to 31 bytes)
// and the 192-byte packed parameter block (cut or zero-filled).
inline constexpr std::size_t kInitializationRecordSize = 4 + 32 + 32 + 192;
std::vector<std::uint8_t> WriteInitializationRecord(std::uint32_t areaId, const std::string& instanceName,
                                                    const std::string& className,
                                                    std::span<const std::uint8_t> packedBlock);

}  // namespace Tools::ClientScripts
