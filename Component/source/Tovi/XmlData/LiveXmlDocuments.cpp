#include "Component/source/Tovi/XmlData/LiveXmlDocuments.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Xml/DOM_Node.h"

namespace Tovi::XmlData {

namespace {

using Component::Xml::DOM_Document;
using Component::Xml::DOM_Element;
using Component::Xml::DOM_Node;

// At most 16 hexadecimal digits make a 64-bit address.
constexpr std::size_t kMaxAddressDigits = 16;

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads "0x" and 1 to 16 hexadecimal digits making the whole text; false for
// anything else (signs, blanks, a tail, an empty number, zero).
bool ReadAddress(const char* text, std::uintptr_t& address) {
  if (text == nullptr || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
    return false;
  }
  const char* digits = text + 2;
  std::size_t count = 0;
  while (digits[count] != '\0') {
    if (!IsHexDigit(digits[count]) || count == kMaxAddressDigits) {
      return false;
    }
    ++count;
  }
  if (count == 0) {
    return false;
  }
  errno = 0;
  const unsigned long long value = std::strtoull(digits, nullptr, 16);
  if (errno == ERANGE || value == 0) {
    return false;
  }
  address = static_cast<std::uintptr_t>(value);
  return true;
}

// The element of the document's tree at that address, by comparison only;
// the walk keeps its own stack, so deep trees do not deepen the call stack.
DOM_Element* FindElementAt(const DOM_Document& document, std::uintptr_t address) {
  std::vector<const DOM_Node*> pending{&document};
  while (!pending.empty()) {
    const DOM_Node* node = pending.back();
    pending.pop_back();
    if (node->IsElement() && reinterpret_cast<std::uintptr_t>(node) == address) {
      return dynamic_cast<DOM_Element*>(const_cast<DOM_Node*>(node));
    }
    const auto& children = node->GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      pending.push_back(*child);
    }
  }
  return nullptr;
}

}  // namespace

LiveXmlDocuments& LiveXmlDocuments::ForThread() {
  ThreadContext& context = InstallThreadContext();
  auto* slot = static_cast<LiveXmlDocuments*>(context.GetSlot(ThreadContextSlotId::kXmlDocuments));
  if (slot == nullptr) {
    auto made = std::make_unique<LiveXmlDocuments>();
    slot = made.get();
    context.SetSlot(ThreadContextSlotId::kXmlDocuments, std::move(made));
  }
  return *slot;
}

LiveXmlDocuments* LiveXmlDocuments::FindForThread() {
  ThreadContext* context = GetThreadContext();
  return context != nullptr
             ? static_cast<LiveXmlDocuments*>(context->GetSlot(ThreadContextSlotId::kXmlDocuments))
             : nullptr;
}

void LiveXmlDocuments::Add(const DOM_Document& document) {
  if (!Contains(document)) {
    documents_.push_back(&document);
  }
}

void LiveXmlDocuments::Remove(const DOM_Document& document) {
  std::erase(documents_, &document);
}

bool LiveXmlDocuments::Contains(const DOM_Document& document) const {
  return std::find(documents_.begin(), documents_.end(), &document) != documents_.end();
}

void LiveXmlDocuments::MergeFrom(ThreadContextSlot& other) {
  auto& worker = static_cast<LiveXmlDocuments&>(other);
  for (const DOM_Document* document : worker.documents_) {
    Add(*document);
  }
  worker.documents_.clear();
}

LiveXmlDocument::LiveXmlDocument(const DOM_Document& document) : document_(&document) {
  LiveXmlDocuments::ForThread().Add(document);
}

LiveXmlDocument::~LiveXmlDocument() {
  // The context may be gone already (thread teardown): nothing names the
  // document then.
  if (LiveXmlDocuments* documents = LiveXmlDocuments::FindForThread()) {
    documents->Remove(*document_);
  }
}

void FormatXmlElement(const DOM_Element* element, Yorb::Misc::Utf8String& out) {
  FormatAddress(static_cast<const DOM_Node*>(element), out);
}

DOM_Element* ParseXmlElement(const char* text) {
  std::uintptr_t address = 0;
  const LiveXmlDocuments* documents = LiveXmlDocuments::FindForThread();
  if (documents == nullptr || !ReadAddress(text, address)) {
    return nullptr;
  }
  for (const DOM_Document* document : documents->GetDocuments()) {
    if (DOM_Element* element = FindElementAt(*document, address)) {
      return element;
    }
  }
  return nullptr;
}

}  // namespace Tovi::XmlData
