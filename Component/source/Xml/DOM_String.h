#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "yorb/Misc/Utf8String.h"

namespace Component::Xml {

// The name or value of a node: UTF-8 bytes with a terminating NUL, seen
// through a pointer and a length. The bytes belong to the node (or, for
// parsed nodes, to their document; see DOM_Node), so a parse stores each
// name and value once instead of building a string object per node. Copies
// of a DOM_String are views: they are valid while the node keeps the text.
// Converts to Utf8String where one is needed.
class DOM_String {
 public:
  constexpr DOM_String() = default;

  const char* GetBuffer() const { return bytes_; }
  std::uint32_t GetByteLength() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }

  // Byte comparisons.
  bool Equals(const char* text) const { return Equals(text, static_cast<std::uint32_t>(std::strlen(text))); }
  bool Equals(const Yorb::Misc::Utf8String& text) const {
    return Equals(text.GetBuffer(), text.GetByteLength());
  }
  bool Equals(const DOM_String& text) const { return Equals(text.bytes_, text.length_); }
  bool Equals(const char* bytes, std::uint32_t length) const {
    if (length != length_) return false;
    // Names are short: a word or two beat a library call and a byte loop.
    // The words overlap when the length is no multiple of theirs; no read
    // leaves either text.
    if (length >= sizeof(std::uint64_t) && length <= kShortCompare) {
      return SameWord<std::uint64_t>(bytes_, bytes) &&
             SameWord<std::uint64_t>(bytes_ + length - sizeof(std::uint64_t),
                                     bytes + length - sizeof(std::uint64_t));
    }
    if (length >= sizeof(std::uint32_t) && length < sizeof(std::uint64_t)) {
      return SameWord<std::uint32_t>(bytes_, bytes) &&
             SameWord<std::uint32_t>(bytes_ + length - sizeof(std::uint32_t),
                                     bytes + length - sizeof(std::uint32_t));
    }
    if (length < sizeof(std::uint32_t)) {
      for (std::uint32_t i = 0; i < length; ++i) {
        if (bytes_[i] != bytes[i]) return false;
      }
      return true;
    }
    return std::memcmp(bytes_, bytes, length) == 0;
  }

  std::string ToStdString() const { return std::string(bytes_, length_); }
  Yorb::Misc::Utf8String ToUtf8String() const {
    return Yorb::Misc::Utf8String(bytes_, static_cast<int>(length_));
  }
  // Lets callers keep taking names and values as Utf8String (a copy).
  operator Yorb::Misc::Utf8String() const { return ToUtf8String(); }

  // The shared empty text.
  static const DOM_String& Empty();
  // A view of `length` bytes followed by a NUL that the caller keeps for as
  // long as the view is used: for an owner that gives its document's
  // elements attribute records over texts of its own
  // (DOM_Element::UseDocumentAttributes).
  static constexpr DOM_String View(const char* bytes, std::uint32_t length) {
    return DOM_String(bytes, length);
  }

 private:
  friend class DOM_Node;
  // The parser views the texts of its document's copy of the input.
  friend class DOMParser;
  static constexpr std::uint32_t kShortCompare = 16;

  template <class Word>
  static bool SameWord(const char* a, const char* b) {
    Word x;
    Word y;
    std::memcpy(&x, a, sizeof(Word));
    std::memcpy(&y, b, sizeof(Word));
    return x == y;
  }

  constexpr DOM_String(const char* bytes, std::uint32_t length) : bytes_(bytes), length_(length) {}

  const char* bytes_ = "";
  std::uint32_t length_ = 0;
};

// An attribute of a parsed element as the parser found it: views of its
// document's texts. Elements keep these until a caller asks for attribute
// nodes (see DOM_Element).
struct DOM_AttributeRecord {
  DOM_String name;
  DOM_String value;
};

}  // namespace Component::Xml
