#pragma once

// PEX resources: a 16-byte header ("PEX", a zero byte, the unpacked size as
// a little-endian u32, 8 zero bytes) followed by an LZSS bit stream. Bits are
// read from the first byte on, least significant bit first; each item is a
// flag bit, then either a literal byte (flag 0, 8 bits) or a match (flag 1: a
// 12-bit position p and a 4-bit length value v, both least significant bit
// first). A match copies v + 2 bytes one at a time from 4096 - p bytes behind
// the write position; the window before the first byte reads as zeros, and
// overlapping copies repeat bytes. The encoder is the build-time tool's
// (tools/StringTable/PexWriter.h).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Yorb::StringTable {

constexpr std::size_t kPexHeaderSize = 16;
constexpr std::size_t kPexWindowSize = 4096;
constexpr int kPexMinMatch = 2;
constexpr int kPexMaxMatch = 17;
// Unpacked sizes above this are refused by the checked decoder (string tables
// are about 15 KB; the limit only keeps a damaged header from asking for gigabytes).
constexpr std::uint32_t kPexMaxUnpackedSize = 16u * 1024 * 1024;

// True when the first four bytes are "PEX" and a zero byte, letters in any case.
bool HasPexMagic(const std::uint8_t* resource, std::size_t size);
// The unpacked size field (bytes 4-7); the resource holds at least 8 bytes.
std::uint32_t PexUnpackedSize(const std::uint8_t* resource);

// The decoder in its working-buffer form: `work` holds 4096 + the unpacked
// size rounded up to 16 bytes (the last item may write up to 16 bytes beyond
// the unpacked size). On return the unpacked bytes start at `work`. The
// stream is trusted: it is read until the output is complete.
void UnpackPex(const std::uint8_t* resource, std::uint8_t* work);

// The same decoding for data that is not trusted: reads only the `size` bytes
// of the resource and fails (false) on a bad magic, a size below the header, an
// unpacked size above kPexMaxUnpackedSize or a stream that ends early.
bool UnpackPexChecked(const std::uint8_t* resource, std::size_t size, std::vector<std::uint8_t>* out);

}  // namespace Yorb::StringTable
