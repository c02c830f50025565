#pragma once

#include "Component/source/Tovi/ContentObject.h"
#include "Component/source/Tovi/PropertyValue.h"

namespace Tovi {

// A content value's text: a written text becomes a text value; an element
// value reads as its text when it has one, else as the empty text.
template <>
struct ValueTraits<ContentObject> {
  static constexpr const char* kTypeName = "Content";
  static ContentObject Parse(const char* text) { return ContentObject(Yorb::Misc::Utf8String(text)); }
  static void Format(const ContentObject& value, Yorb::Misc::Utf8String& out) {
    out.Clear();
    if (value.GetText() != nullptr) {
      out = *value.GetText();
    }
  }
  static bool Equals(const ContentObject& stored, const ContentObject& written) {
    return stored.Equals(written);
  }
};

// A content value (an element or a text, empty at first). A write merges
// into the stored value, so the replaced element stays readable as the
// previous one; `ContentObject::Equals` decides whether a write changes it.
using PropertyContent = PropertyValue<ContentObject>;

}  // namespace Tovi
