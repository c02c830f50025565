#include "Component/source/Tovi/DocumentModel/WrapTextElement.h"

#include "Component/source/Tovi/Media/LineRecord.h"

namespace Tovi::DocumentModel {

WrapTextElement::WrapTextElement(Media::LineRecord& record, std::int32_t charOffset)
    : byteStart_(record.byteStart),
      byteLength_(record.byteLength),
      attribute_(record.attribute.GetTyped()),
      width_(record.width),
      height_(record.height),
      length_(record.characterCount),
      charOffset_(charOffset) {
  record.attribute.Release();
}

WrapTextElement::WrapTextElement(WrapTextElement&& other) noexcept
    : Element(other),
      byteStart_(other.byteStart_),
      byteLength_(other.byteLength_),
      attribute_(other.attribute_.GetTyped()),
      width_(other.width_),
      height_(other.height_),
      length_(other.length_),
      charOffset_(other.charOffset_) {
  other.attribute_.Release();
}

WrapTextElement& WrapTextElement::operator=(WrapTextElement&& other) noexcept {
  if (this != &other) {
    byteStart_ = other.byteStart_;
    byteLength_ = other.byteLength_;
    FontAttribute* const moved = other.attribute_.GetTyped();
    other.attribute_.Release();
    attribute_.Reset(moved);
    width_ = other.width_;
    height_ = other.height_;
    length_ = other.length_;
    charOffset_ = other.charOffset_;
  }
  return *this;
}

}  // namespace Tovi::DocumentModel
