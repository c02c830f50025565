// Encoded text with macros: the decoder's walk over values, operators and
// nested macros.

#include <cstdint>

#include "Component/source/Text/MacroDecoder.h"
#include "Component/source/Text/TextParameter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 16) return 0;
  Component::Text::MacroDecoder decoder;
  Component::Text::TextParameterList locals;
  Yorb::Misc::Utf8String out;
  decoder.DecodeBytes(data, static_cast<std::uint32_t>(size), locals, out);
  std::uint32_t value = 0;
  Component::Text::DecodeMacroInteger(data, data + size, &value);
  return 0;
}
