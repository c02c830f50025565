#include "Application/Main/ToviInterface/LinePacing.h"

#include "Component/source/Text/MacroCode.h"
#include "Component/source/Text/TextParameter.h"

namespace Application::Main::ToviInterface {

namespace MC = Component::Text::MacroCode;

void LinePacingReader::Read(const unsigned char* bytes, std::int32_t length, const Mark& mark) {
  const unsigned char* const end = bytes + length;
  const unsigned char* p = bytes;
  Component::Text::TextParameterList locals;
  while (p < end) {
    if (*p != MC::kMacroStart) {
      ++p;
      continue;
    }
    // Start byte, code, the payload's length as a value, the payload and
    // the end byte.
    if (end - p < 2) return;
    std::int32_t payloadLength = 0;
    const int lengthBytes = decoder_.DecodeInteger(p + 2, end, locals, &payloadLength, true);
    if (lengthBytes == 0 || payloadLength < 0) return;
    const unsigned char* const payload = p + 2 + lengthBytes;
    if (end - payload < static_cast<std::ptrdiff_t>(payloadLength) + 1 ||
        payload[payloadLength] != MC::kMacroEnd) {
      return;
    }
    const auto offset = static_cast<std::int32_t>(p - bytes);
    if (p[1] == MC::kWait) {
      std::int32_t value = 0;
      decoder_.DecodeInteger(payload, payload + payloadLength, locals, &value, true);
      if (value != 0) {
        mark(offset, value, 0);
      } else {
        mark(offset, 0, 1);
      }
    } else if (p[1] == MC::kKey) {
      mark(offset, 0, 1);
    }
    p = payload + payloadLength + 1;
  }
}

}  // namespace Application::Main::ToviInterface
