#include "Component/source/Tovi/DocumentModel/WrapTextElement.h"

#include "Component/source/Tovi/Media/LineRecord.h"

namespace Tovi::DocumentModel {

WrapTextElement::WrapTextElement(Media::LineRecord& record, std::int32_t charOffset)
    : byteStart_(record.byteStart),
      byteLength_(record.byteLength),
      width_(record.width),
      height_(record.height),
      length_(record.characterCount),
      charOffset_(charOffset) {
  attribute_.TakeFrom(record.attribute);
}

WrapTextElement::WrapTextElement(WrapTextElement&& other) noexcept
    : Element(other),
      byteStart_(other.byteStart_),
      byteLength_(other.byteLength_),
      width_(other.width_),
      height_(other.height_),
      length_(other.length_),
      charOffset_(other.charOffset_) {
  attribute_.TakeFrom(other.attribute_);
}

WrapTextElement& WrapTextElement::operator=(WrapTextElement&& other) noexcept {
  if (this != &other) {
    byteStart_ = other.byteStart_;
    byteLength_ = other.byteLength_;
    attribute_.TakeFrom(other.attribute_);
    width_ = other.width_;
    height_ = other.height_;
    length_ = other.length_;
    charOffset_ = other.charOffset_;
  }
  return *this;
}

}  // namespace Tovi::DocumentModel
