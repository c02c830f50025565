#pragma once

#include <cstdint>

#include "Component/source/Tovi/DocumentModel/Element.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::DocumentModel {

// One logical line of a line document: its UTF-8 bytes including the
// character that ends it (a line break, or the end-of-text marker on the last
// line), its character count as laid out, its width, and its height with the
// document's line spacing already added.
class LineTextElement final : public Element {
 public:
  LineTextElement(const Yorb::Misc::Utf8String& text, std::int32_t length, float width, float height)
      : text_(text), length_(length), width_(width), height_(height) {}

  std::int32_t GetLength() const override { return length_; }
  float GetWidth() const override { return width_; }
  float GetHeight() const override { return height_; }
  const Yorb::Misc::Utf8String& GetText() const { return text_; }

 private:
  Yorb::Misc::Utf8String text_;
  std::int32_t length_;
  float width_;
  float height_;
};

}  // namespace Tovi::DocumentModel
