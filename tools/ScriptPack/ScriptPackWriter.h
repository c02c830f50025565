#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tools::ScriptPack {

// Writes the containers the script engine reads around a Lua text: "rlu"
// (plain) and "rle" (scrambled with the one-byte scrambler). The header
// value is the number the loader hands back.
std::vector<std::uint8_t> WritePlain(const std::string& text, std::int32_t headerValue);
std::vector<std::uint8_t> WriteScrambled(const std::string& text, std::int32_t headerValue);
// A scrambled container whose stated plain length is the given one, for
// checking that readers refuse a length that does not match the payload.
std::vector<std::uint8_t> WriteScrambledWithLength(const std::string& text, std::int32_t headerValue,
                                                   std::uint32_t statedLength);

}  // namespace Tools::ScriptPack
