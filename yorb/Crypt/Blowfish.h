#pragma once

#include <cstdint>

namespace Yorb::Crypt {

// Blowfish with the standard tables and key schedule, used in
// electronic-codebook mode on whole 8-byte blocks. Each block's halves are
// read and written as little-endian 32-bit words.
struct BlowfishContext {
  std::uint32_t p[18];
  std::uint32_t s[4][256];
};
static_assert(sizeof(BlowfishContext) == 4168);

class Blowfish {
 public:
  static constexpr int kBlockSize = 8;

  Blowfish() = delete;
  // Key of any length (taken cyclically; 4 to 56 bytes is the cipher's range).
  static void Init(BlowfishContext* context, const void* key, std::uint32_t keyLength);
  static void EncryptBlock(const BlowfishContext* context, std::uint32_t* left, std::uint32_t* right);
  static void DecryptBlock(const BlowfishContext* context, std::uint32_t* left, std::uint32_t* right);
  // Copies source to destination when they differ, then transforms every
  // whole 8-byte block of the destination in place; the last length % 8
  // bytes stay as they are.
  static void Encrypt(const BlowfishContext* context, const void* source, void* destination,
                      std::uint32_t length);
  static void Decrypt(const BlowfishContext* context, const void* source, void* destination,
                      std::uint32_t length);
};

}  // namespace Yorb::Crypt
