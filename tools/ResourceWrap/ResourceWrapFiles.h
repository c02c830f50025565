#pragma once

// Writers of the data blocks the resource scene graph recognises: a "PWIB"
// wrapper (16-byte big-endian header, a main section and a second section)
// and a single resource in a "KVDB" container with a four-character tag.

#include <cstdint>
#include <string>
#include <vector>

namespace ResourceWrapFiles {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kWrapperHeaderSize = 16;
inline constexpr std::size_t kTotalSizeField = 4;
inline constexpr std::size_t kMainOffsetField = 8;
inline constexpr std::size_t kSecondOffsetField = 12;

// Header, then the main section at offset 16, then the second section; the
// total size is the end of the second section.
Bytes WrapPwib(const Bytes& main, const Bytes& second);

// "KVDB", the tag padded with spaces (or cut) to four characters, the payload.
Bytes WriteTaggedContainer(const std::string& tag, const Bytes& payload);

// Writes a big-endian word into a block (for tests that damage headers).
void PutBig32(Bytes& bytes, std::size_t offset, std::uint32_t value);

}  // namespace ResourceWrapFiles
