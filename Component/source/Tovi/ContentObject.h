#pragma once

#include <cstdint>
#include <memory>

#include "yorb/Misc/Utf8String.h"

namespace Tovi {

class UIElement;

// A content value: an element, a text, or both kinds marked. Assigning
// another value merges it in: the kinds it carries replace this value's,
// and an element it carries pushes the current element to "previous".
class ContentObject {
 public:
  static constexpr std::uint8_t kFlagOwned = 0x01;
  static constexpr std::uint8_t kFlagText = 0x02;
  static constexpr std::uint8_t kFlagElement = 0x04;
  static constexpr std::uint8_t kFlagMask = kFlagOwned | kFlagText | kFlagElement;

  // The empty value carries both kinds (no element, no text).
  ContentObject() : flags_(kFlagText | kFlagElement) {}
  // A text value.
  explicit ContentObject(const Yorb::Misc::Utf8String& text);
  // An element value; `owned` when the presenter it is placed in owns it.
  explicit ContentObject(UIElement* element, bool owned = false);

  ContentObject(const ContentObject& other);
  ContentObject& operator=(const ContentObject& other);
  ~ContentObject() = default;

  UIElement* GetElement() const { return element_; }
  UIElement* GetPreviousElement() const { return previous_; }
  // Null when the value holds no text.
  const Yorb::Misc::Utf8String* GetText() const { return text_.get(); }
  bool CarriesText() const { return (flags_ & kFlagText) != 0; }
  bool CarriesElement() const { return (flags_ & kFlagElement) != 0; }
  bool IsOwned() const { return (flags_ & kFlagOwned) != 0; }
  std::uint8_t GetFlags() const { return flags_; }

  // Whether writing `incoming` over this value changes nothing: a different
  // element changes it; without text it is equal; else the texts decide.
  bool Equals(const ContentObject& incoming) const;
  // Whether the value shows `text`: the element is not looked at, a missing
  // text reads as the empty text, and bytes compare exactly (letter case
  // counts). Lets a caller skip writing a text that is already shown.
  bool EqualsText(const Yorb::Misc::Utf8String& text) const;

  // Copies `text` into the value's own string (made on first use); null
  // frees the string, so the value holds no text. The kind flags are left
  // to the caller.
  void SetText(const Yorb::Misc::Utf8String* text);

 private:
  UIElement* element_ = nullptr;
  std::unique_ptr<Yorb::Misc::Utf8String> text_;
  UIElement* previous_ = nullptr;
  std::uint8_t flags_;
};

}  // namespace Tovi
