#pragma once

#include <cstddef>
#include <cstdint>

namespace Yorb::Crypt {

// The SHA-1 compression function over whole 64-byte blocks, in the forms the
// processor may offer. Sha1 picks one once per process; the forms are public
// so that tests and benchmarks can hold them against each other.
class Sha1Blocks {
 public:
  using Function = void (*)(std::uint32_t hash[5], const std::uint8_t* blocks, std::size_t count);

  Sha1Blocks() = delete;
  // Plain integer code, on every processor.
  static void Portable(std::uint32_t hash[5], const std::uint8_t* blocks, std::size_t count);
  // OpenSSL's block function, which picks its own vector form (AVX2, SSSE3)
  // for processors without the SHA extensions.
  static void OpenSsl(std::uint32_t hash[5], const std::uint8_t* blocks, std::size_t count);
  // The x86 SHA extensions; call only when HasShaInstructions().
  static void ShaInstructions(std::uint32_t hash[5], const std::uint8_t* blocks, std::size_t count);
  static bool HasShaInstructions();
  // The fastest form this processor runs.
  static Function Best();
};

}  // namespace Yorb::Crypt
