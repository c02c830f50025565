#pragma once

#include <cstddef>
#include <cstdint>

namespace Yorb::Crypt {

// The CRC-32 of zlib over a run of bytes, in the forms the processor may
// offer. Each takes and returns the CRC as zlib's crc32 does (not inverted),
// so the forms can follow one another over the parts of one stream. Crc32
// picks one once per process; the forms are public so that tests and
// benchmarks can hold them against each other.
class Crc32Blocks {
 public:
  using Function = std::uint32_t (*)(std::uint32_t crc, const std::uint8_t* bytes, std::size_t length);

  // Below this length the carry-less form hands the bytes to zlib whole.
  static constexpr std::size_t kFoldMinimum = 64;

  Crc32Blocks() = delete;
  // zlib's crc32, on every processor.
  static std::uint32_t Zlib(std::uint32_t crc, const std::uint8_t* bytes, std::size_t length);
  // Folds 64 bytes a step with carry-less multiplication (PCLMULQDQ); the
  // last 15 bytes or fewer go through zlib. Call only when
  // HasCarrylessMultiply().
  static std::uint32_t CarrylessMultiply(std::uint32_t crc, const std::uint8_t* bytes, std::size_t length);
  static bool HasCarrylessMultiply();
  // The fastest form this processor runs.
  static Function Best();
};

}  // namespace Yorb::Crypt
