#pragma once

#include <cstddef>
#include <cstdint>

namespace Yorb::Crypt {

// The Adler-32 of zlib over a run of bytes, in the forms the processor may
// offer. Each takes and returns the checksum as zlib's adler32 does (low half
// the byte sum, high half the sum of sums, each below 65521), so the forms can
// follow one another over the parts of one stream. Best() picks one once per
// process; the forms are public so that tests and benchmarks can hold them
// against each other.
class Adler32Blocks {
 public:
  using Function = std::uint32_t (*)(std::uint32_t adler, const std::uint8_t* bytes, std::size_t length);

  // The checksum of no bytes.
  static constexpr std::uint32_t kStart = 1;

  Adler32Blocks() = delete;
  // zlib's adler32, on every processor.
  static std::uint32_t Zlib(std::uint32_t adler, const std::uint8_t* bytes, std::size_t length);
  // 32 bytes a step with SSSE3 multiply-adds; call only when HasSsse3().
  static std::uint32_t Ssse3(std::uint32_t adler, const std::uint8_t* bytes, std::size_t length);
  // 64 bytes a step with AVX2 multiply-adds; call only when HasAvx2().
  static std::uint32_t Avx2(std::uint32_t adler, const std::uint8_t* bytes, std::size_t length);
  static bool HasSsse3();
  static bool HasAvx2();
  // The fastest form this processor runs.
  static Function Best();
};

}  // namespace Yorb::Crypt
