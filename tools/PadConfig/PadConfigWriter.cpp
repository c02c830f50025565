#include "tools/PadConfig/PadConfigWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace Tools::PadConfig {

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool HexByte(const char* text, std::uint8_t* out) {
  unsigned value = 0;
  for (int i = 0; i < 2; ++i) {
    const char c = text[i];
    value <<= 4;
    if (c >= '0' && c <= '9')
      value |= static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      value |= static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      value |= static_cast<unsigned>(c - 'A' + 10);
    else
      return false;
  }
  *out = static_cast<std::uint8_t>(value);
  return true;
}

}  // namespace

std::vector<std::uint8_t> Encode(const PadConfigFile& file) {
  std::vector<std::uint8_t> out(PadConfigFile::kSize, 0);
  PutU32(out, 0, file.magic);
  std::memcpy(out.data() + 4, file.instanceGuid, 16);
  std::memcpy(out.data() + 20, file.productGuid, 16);
  PutU32(out, 36, file.background);
  PutU32(out, 40, file.deadZoneTenths);
  std::memcpy(out.data() + 44, file.mapping, 24);
  PutU32(out, 68, file.vibration);
  return out;
}

bool Write(const std::string& path, const PadConfigFile& file) {
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  if (!stream) return false;
  const std::vector<std::uint8_t> bytes = Encode(file);
  stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(stream);
}

bool ParseGuid(const std::string& text, std::uint8_t (&out)[16]) {
  // 8-4-4-4-12 hex digits; the first three groups are stored little-endian.
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
    return false;
  std::uint8_t bytes[16];
  const int groups[] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 16; ++i)
    if (!HexByte(text.c_str() + groups[i], &bytes[i])) return false;
  const int order[] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int i = 0; i < 16; ++i) out[i] = bytes[order[i]];
  return true;
}

}  // namespace Tools::PadConfig
