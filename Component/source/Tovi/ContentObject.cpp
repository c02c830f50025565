#include "Component/source/Tovi/ContentObject.h"

namespace Tovi {

namespace {

std::unique_ptr<Yorb::Misc::Utf8String> CopyText(const Yorb::Misc::Utf8String* text) {
  return text == nullptr ? nullptr : std::make_unique<Yorb::Misc::Utf8String>(*text);
}

}  // namespace

ContentObject::ContentObject(const Yorb::Misc::Utf8String& text)
    : text_(std::make_unique<Yorb::Misc::Utf8String>(text)), flags_(kFlagText) {}

ContentObject::ContentObject(UIElement* element, bool owned)
    : element_(element), flags_(static_cast<std::uint8_t>(kFlagElement | (owned ? kFlagOwned : 0))) {}

ContentObject::ContentObject(const ContentObject& other)
    : element_(other.element_),
      text_(CopyText(other.text_.get())),
      previous_(other.previous_),
      flags_(static_cast<std::uint8_t>(other.flags_ & kFlagMask)) {}

ContentObject& ContentObject::operator=(const ContentObject& other) {
  if (this == &other) {
    return *this;
  }
  const std::uint8_t kinds = kFlagText | kFlagElement;
  flags_ = static_cast<std::uint8_t>((flags_ & ~kinds) | (other.flags_ & kinds));
  if (other.CarriesElement()) {
    previous_ = element_;
    element_ = other.element_;
    flags_ = static_cast<std::uint8_t>((flags_ & ~kFlagOwned) | (other.flags_ & kFlagOwned));
  }
  if (other.CarriesText()) {
    text_ = CopyText(other.text_.get());
  }
  return *this;
}

bool ContentObject::Equals(const ContentObject& incoming) const {
  if (incoming.CarriesElement() && incoming.element_ != element_) {
    return false;
  }
  if (!incoming.CarriesText()) {
    return true;
  }
  // A missing text reads as the empty text.
  const Yorb::Misc::Utf8String empty;
  const Yorb::Misc::Utf8String& mine = text_ ? *text_ : empty;
  const Yorb::Misc::Utf8String& theirs = incoming.text_ ? *incoming.text_ : empty;
  return mine == theirs;
}

bool ContentObject::EqualsText(const Yorb::Misc::Utf8String& text) const {
  if (!text_) {
    return text.GetByteLength() == 0;
  }
  return *text_ == text;
}

void ContentObject::SetText(const Yorb::Misc::Utf8String* text) {
  if (text == nullptr) {
    text_.reset();
    return;
  }
  if (!text_) {
    text_ = std::make_unique<Yorb::Misc::Utf8String>(*text);
    return;
  }
  text_->Assign(*text);
}

}  // namespace Tovi
