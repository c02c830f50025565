#pragma once

#include <cstddef>
#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element::Window::Debug {

// Walks a comma-separated text that a debug window read whole into memory,
// one field at a time. A field ends at a comma (consumed), at a carriage
// return or line feed (not consumed) or at the end of the text; there is no
// quoting. The text is neither owned nor changed and needs no terminator.
class DebugCsv {
 public:
  // The converting reads look at this many bytes of a field at most; the
  // rest of a longer field is skipped, never written past the buffer.
  static constexpr std::size_t kFieldBufferSize = 256;

  DebugCsv(const char* text, std::size_t length) : text_(text), length_(length) {}
  virtual ~DebugCsv() = default;

  // Moves to the start of the next line: CR, LF, CR LF and LF CR each end
  // one line. False at the end of the text.
  bool NextLine();
  // Copies the next field into the buffer without a terminator, at most
  // `capacity` bytes; the whole field is consumed either way. Answers the
  // bytes copied.
  std::size_t ReadField(char* buffer, std::size_t capacity);
  // An empty field gives the default; otherwise the field's leading decimal
  // number (0 when it has none).
  float ReadFloat(float fallback);
  int ReadInt(int fallback);
  // A non-empty field is copied to the destination, an empty one copies the
  // default when one is given.
  void ReadText(Yorb::Misc::Utf8String* destination, const char* fallback);

  std::size_t GetPosition() const { return position_; }
  bool AtEnd() const { return position_ >= length_; }

 private:
  // Reads the field into a zeroed field buffer; answers its length.
  std::size_t ReadBufferedField(char (&buffer)[kFieldBufferSize]);

  const char* text_;
  std::size_t length_;
  std::size_t position_ = 0;
};

}  // namespace Application::Main::Element::Window::Debug
