#include "tools/ScriptPack/ScriptPackWriter.h"

#include "yorb/Crypt/SimpleString.h"

namespace Tools::ScriptPack {

namespace {
void PutLittle32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
}  // namespace

std::vector<std::uint8_t> WritePlain(const std::string& text, std::int32_t headerValue) {
  std::vector<std::uint8_t> out = {'r', 'l', 'u', 0};
  PutLittle32(out, static_cast<std::uint32_t>(headerValue));
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

std::vector<std::uint8_t> WriteScrambledWithLength(const std::string& text, std::int32_t headerValue,
                                                   std::uint32_t statedLength) {
  std::vector<std::uint8_t> out = {'r', 'l', 'e', 0};
  PutLittle32(out, static_cast<std::uint32_t>(headerValue));
  PutLittle32(out, statedLength);
  std::vector<std::uint8_t> scrambled(text.size() + 1);
  const Yorb::Crypt::SimpleString scrambler;
  const std::int32_t n = scrambler.Encode(text.data(), static_cast<std::uint32_t>(text.size()),
                                          scrambled.data(), static_cast<std::uint32_t>(scrambled.size()));
  if (n > 0) out.insert(out.end(), scrambled.begin(), scrambled.begin() + n);
  return out;
}

std::vector<std::uint8_t> WriteScrambled(const std::string& text, std::int32_t headerValue) {
  return WriteScrambledWithLength(text, headerValue, static_cast<std::uint32_t>(text.size()));
}

}  // namespace Tools::ScriptPack
