#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Component/source/Xml/DOM_String.h"

#include "yorb/Misc/NonCopyable.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Xml {

class DOM_Document;
class DOM_Element;
class DOM_Node;

// A small, forgiving parser from UTF-8 markup to the document tree: one pass
// over the bytes, no validation, no line numbers. Unclosed elements, text
// outside the root, declarations and unknown "!" tags are accepted; an end tag
// that does not close the current element, an empty element or attribute name
// and an attribute name not followed by "=" stop the parse.
class DOMParser : public Yorb::Misc::NonCopyable {
 public:
  static constexpr std::int32_t kOk = 0;
  static constexpr std::int32_t kError = 1;
  // Elements nested deeper than this stop the parse (kError): every walk of
  // the tree recurses once per level.
  static constexpr std::int32_t kMaxDepth = 1024;

  // With a null document the parser makes its own and deletes it with
  // itself; a given document stays the caller's.
  explicit DOMParser(DOM_Document* document = nullptr);
  virtual ~DOMParser();

  // A new element node; derived parsers may supply their own element class.
  // Ours come from the document's blocks (see NodeArena).
  virtual DOM_Element* CreateElement();

  // length -1: up to the first NUL. 0 on success, 1 at the first error; the
  // tree keeps what was built before it.
  std::int32_t Parse(const char* text, std::int32_t length);

  DOM_Document* GetDocument() const { return document_; }

 private:
  // How WorkInPlace treats the bytes.
  enum TextWork : std::uint8_t {
    kDropLineBreaks = 1,
    kDecodeReferences = 2,
  };
  // Up to this many attributes an element's names are compared one by one
  // when looking for a repeated name.
  static constexpr std::uint32_t kLinearAttributeSearch = 16;

  // A text of `length` bytes that holds more than blanks (Parse skips runs
  // of blanks alone).
  void TextStep(char* bytes, std::uint32_t length);
  // A tag that is not a comment or CDATA, read in one pass up to its ">"
  // (which must follow), whose place it answers in `close`.
  std::int32_t ElementTagStep(char* bytes, const char* end, const char*& close);
  // A "!" or "?" tag of `length` bytes: comments and CDATA make nodes, the
  // rest is skipped.
  std::int32_t TagStep(char* bytes, std::uint32_t length);
  // Works the bytes of the document's copy of the input where they stand, as
  // asked, and writes a NUL after the result (at most over bytes[length]);
  // answers the new length.
  static std::uint32_t WorkInPlace(char* bytes, std::uint32_t length, std::uint8_t work);
  // Collects the attributes of the tag being read; a repeated name replaces
  // the earlier value in its place.
  void AddAttribute(const char* nameBytes, std::uint32_t nameLength, const char* valueBytes,
                    std::uint32_t valueLength);
  // AddAttribute for a name that may be repeated, a full list or a tag with
  // many attributes.
  void AddAttributeSlowly(const char* nameBytes, std::uint32_t nameLength, const char* valueBytes,
                          std::uint32_t valueLength, std::uint64_t nameBit);
  // Hands the collected attributes to their element.
  void GiveAttributes(DOM_Element* element);

  DOM_Document* document_;
  DOM_Document* given_;
  DOM_Node* current_;
  std::int32_t depth_ = 0;
  // True when this is a DOMParser itself: its elements are plain and fresh.
  bool plainParser_ = false;
  // The attributes of the tag being read (the first attributeCount_), and
  // for tags with many of them their names' places; both kept between tags
  // for their storage.
  std::vector<DOM_AttributeRecord> attributes_;
  std::uint32_t attributeCount_ = 0;
  // A bit for each name of the tag being read (see AddAttribute): a name
  // whose bit is clear is not repeated and needs no search.
  std::uint64_t attributeNameBits_ = 0;
  std::unordered_map<std::string_view, std::uint32_t> attributePlaces_;
};

}  // namespace Component::Xml
