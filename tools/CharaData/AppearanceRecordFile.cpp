#include "tools/CharaData/AppearanceRecordFile.h"

namespace CharaDataFiles {

namespace {

std::uint32_t Bits(std::uint32_t value, std::uint32_t width, std::uint32_t shift) {
  return (value & ((1u << width) - 1u)) << shift;
}

void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> WriteAppearanceRecord(const AppearanceDescription& d) {
  std::vector<std::uint8_t> out;
  out.reserve(kAppearanceRecordSize);
  PutWord(out, d.modelCode);
  PutWord(out, d.word1);
  PutWord(out, Bits(d.body[0], 10, 0) | Bits(d.body[1], 10, 10) | Bits(d.body[2], 10, 20));
  PutWord(out, Bits(d.face[0], 15, 14) | Bits(d.face[1], 6, 8) | Bits(d.face[2], 8, 0));
  PutWord(out, Bits(d.hair[0], 10, 10) | Bits(d.hair[1], 10, 0));
  PutWord(out, d.voice);
  for (const auto& w : d.weapons) PutWord(out, Bits(w[0], 10, 20) | Bits(w[1], 10, 10) | Bits(w[2], 10, 0));
  for (const auto& e : d.equipment) PutWord(out, Bits(e[0], 10, 10) | Bits(e[1], 10, 0));
  for (std::uint32_t a : d.accessories) PutWord(out, Bits(a, 10, 10));
  PutWord(out, d.flags);
  return out;
}

}  // namespace CharaDataFiles
