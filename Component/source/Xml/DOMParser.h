#pragma once

#include <cstdint>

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
  // How StoreText treats the bytes.
  enum TextWork : std::uint8_t {
    kDropLineBreaks = 1,
    kDecodeReferences = 2,
  };

  void TextStep(const char* bytes, std::uint32_t length);
  std::int32_t TagStep(const char* bytes, std::uint32_t length);
  // Copies the bytes into the document's arena, worked as asked, with a NUL
  // after them; answers the stored length.
  std::uint32_t StoreText(const char* bytes, std::uint32_t length, std::uint8_t work, const char*& stored);

  DOM_Document* document_;
  DOM_Document* given_;
  DOM_Node* current_;
  std::int32_t depth_ = 0;
};

}  // namespace Component::Xml
