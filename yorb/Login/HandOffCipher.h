#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Yorb::Login {

// Blowfish in electronic-codebook mode over the whole 8-byte blocks of a
// buffer, each block's halves read as little-endian words; the last
// (length % 8) bytes stay as they are.
void EncipherBlocks(const std::string& key, std::uint8_t* data, std::size_t length);
void DecipherBlocks(const std::string& key, std::uint8_t* data, std::size_t length);

}  // namespace Yorb::Login
