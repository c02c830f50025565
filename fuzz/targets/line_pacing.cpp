// The host font's reader of wait and key codes over hostile text (chat and
// form texts reach the fonts as they are): every code it reports starts
// inside the text at a code's start byte, in order, and is either a wait of
// some milliseconds or one key press.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "Application/Main/ToviInterface/LinePacing.h"
#include "Component/source/Text/MacroCode.h"

namespace {

[[noreturn]] void Fail(const char* what, std::int32_t offset) {
  std::fprintf(stderr, "line_pacing: %s at %d\n", what, offset);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 14) return 0;
  // An exact copy, so that a read past the text's end is one past the
  // allocation.
  const std::vector<unsigned char> text(data, data + size);
  const auto length = static_cast<std::int32_t>(text.size());
  Application::Main::ToviInterface::LinePacingReader reader;
  std::int32_t last = -1;
  reader.Read(text.data(), length, [&](std::int32_t offset, std::int32_t wait, std::int32_t keys) {
    if (offset <= last || offset >= length) Fail("a code out of order or outside the text", offset);
    if (text[static_cast<std::size_t>(offset)] != Component::Text::MacroCode::kMacroStart) {
      Fail("a code that does not start at a start byte", offset);
    }
    if (!((wait != 0 && keys == 0) || (wait == 0 && keys == 1))) Fail("neither a wait nor a key", offset);
    last = offset;
  });
  return 0;
}
