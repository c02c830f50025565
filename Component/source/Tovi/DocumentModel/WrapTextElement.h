#pragma once

#include <cstdint>

#include "Component/source/Tovi/AutoPtr.h"
#include "Component/source/Tovi/DocumentModel/Element.h"
#include "Component/source/Tovi/FontAttribute.h"
#include "Component/source/Tovi/Media/LineRecord.h"

namespace Tovi::DocumentModel {

// One wrapped line of a wrapped document: a byte range of a logical line of
// the presented document, its measures, its character offset inside that
// logical line, and the attribute state the layout recorded at its end.
//
// The element owns that attribute, so it moves and is never copied: a move
// takes the attribute along and leaves the source without one.
class WrapTextElement final : public Element {
 public:
  // Copies the record's measures and takes over its attribute (the record's
  // becomes null).
  WrapTextElement(Media::LineRecord& record, std::int32_t charOffset);
  // Becomes the element made from record and charOffset: as assigning
  // WrapTextElement(record, charOffset) (the attribute held before goes).
  // Inline: a re-wrap assigns every line.
  void Assign(Media::LineRecord& record, std::int32_t charOffset) {
    byteStart_ = record.byteStart;
    byteLength_ = record.byteLength;
    attribute_.TakeFrom(record.attribute);
    width_ = record.width;
    height_ = record.height;
    length_ = record.characterCount;
    charOffset_ = charOffset;
  }
  WrapTextElement(WrapTextElement&& other) noexcept;
  WrapTextElement& operator=(WrapTextElement&& other) noexcept;
  WrapTextElement(const WrapTextElement&) = delete;
  WrapTextElement& operator=(const WrapTextElement&) = delete;
  ~WrapTextElement() override = default;

  std::int32_t GetLength() const override { return length_; }
  float GetWidth() const override { return width_; }
  float GetHeight() const override { return height_; }

  std::int32_t GetByteStart() const { return byteStart_; }
  std::int32_t GetByteLength() const { return byteLength_; }
  AutoPtr<FontAttribute>& GetFontAttribute() { return attribute_; }
  const AutoPtr<FontAttribute>& GetFontAttribute() const { return attribute_; }
  std::int32_t GetCharOffset() const { return charOffset_; }

 private:
  std::int32_t byteStart_;
  std::int32_t byteLength_;
  AutoPtr<FontAttribute> attribute_;
  float width_;
  float height_;
  std::int32_t length_;
  std::int32_t charOffset_;
};

}  // namespace Tovi::DocumentModel
