#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Tovi/ThreadContextSlot.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Xml {
class DOM_Document;
class DOM_Element;
}  // namespace Component::Xml

namespace Tovi::XmlData {

// The XML documents of one thread whose elements a pointer text may name:
// kept in the thread's context, so a background load's documents follow its
// other objects to the UI thread when the worker's context is merged.
class LiveXmlDocuments final : public ThreadContextSlot {
 public:
  // The calling thread's list, made (with the context) on first use.
  static LiveXmlDocuments& ForThread();
  // The calling thread's list, or null when it has none.
  static LiveXmlDocuments* FindForThread();

  void Add(const Component::Xml::DOM_Document& document);
  // Nothing when the document is not listed.
  void Remove(const Component::Xml::DOM_Document& document);
  bool Contains(const Component::Xml::DOM_Document& document) const;
  const std::vector<const Component::Xml::DOM_Document*>& GetDocuments() const { return documents_; }

  // The worker's documents join this thread's, after its own.
  void MergeFrom(ThreadContextSlot& other) override;

 private:
  std::vector<const Component::Xml::DOM_Document*> documents_;
};

// Lists a document with the calling thread for as long as it lives; the
// document must outlive it. A document handed to another thread with a
// merged context is taken out of that thread's list.
class LiveXmlDocument {
 public:
  explicit LiveXmlDocument(const Component::Xml::DOM_Document& document);
  LiveXmlDocument(const LiveXmlDocument&) = delete;
  LiveXmlDocument& operator=(const LiveXmlDocument&) = delete;
  ~LiveXmlDocument();

 private:
  const Component::Xml::DOM_Document* document_;
};

// An element's pointer text: "0x" and its address in hexadecimal, empty for
// null.
void FormatXmlElement(const Component::Xml::DOM_Element* element, Yorb::Misc::Utf8String& out);
// The element a pointer text names: only "0x" followed by hexadecimal digits
// (and nothing else), and only when an element at that address belongs to a
// document listed with the calling thread; null otherwise. The number is
// compared with the addresses of the listed documents' elements, never used
// as a pointer.
Component::Xml::DOM_Element* ParseXmlElement(const char* text);

}  // namespace Tovi::XmlData
