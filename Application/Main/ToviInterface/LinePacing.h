#pragma once

#include <cstdint>
#include <functional>

#include "Component/source/Text/MacroDecoder.h"

namespace Application::Main::ToviInterface {

// Finds the pacing codes of encoded text the way the font's measuring
// modes count them: a wait code with a value other than 0 adds the value
// (milliseconds) to the wait, a wait of 0 (a page break) and a key code
// each count one key press. Other codes are stepped over; a malformed code
// ends the walk, as it ends the font's.
class LinePacingReader {
 public:
  // `mark`(offset of the code's first byte, wait, key presses), once for
  // each wait or key code of [bytes, bytes + length).
  using Mark = std::function<void(std::int32_t, std::int32_t, std::int32_t)>;

  void Read(const unsigned char* bytes, std::int32_t length, const Mark& mark);

 private:
  // Reads the codes' lengths and values (a value may be a clock reading or
  // a number held as text, as the font's own reader takes it).
  Component::Text::MacroDecoder decoder_;
};

}  // namespace Application::Main::ToviInterface
