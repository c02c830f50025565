#include "yorb/Login/HandOffCipher.h"

#include "yorb/Crypt/Blowfish.h"

namespace Yorb::Login {

namespace {

void Transform(const std::string& key, std::uint8_t* data, std::size_t length, bool encipher) {
  Crypt::BlowfishContext context;
  Crypt::Blowfish::Init(&context, key.data(), static_cast<std::uint32_t>(key.size()));
  // Whole blocks only; a block count beyond 32 bits does not occur on a command line.
  const auto bytes = static_cast<std::uint32_t>(length);
  if (encipher) {
    Crypt::Blowfish::Encrypt(&context, data, data, bytes);
  } else {
    Crypt::Blowfish::Decrypt(&context, data, data, bytes);
  }
}

}  // namespace

void EncipherBlocks(const std::string& key, std::uint8_t* data, std::size_t length) {
  Transform(key, data, length, true);
}

void DecipherBlocks(const std::string& key, std::uint8_t* data, std::size_t length) {
  Transform(key, data, length, false);
}

}  // namespace Yorb::Login
