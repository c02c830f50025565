// Element pointer texts as data and markup write them: any bytes name either
// nothing or an element of a document listed with the calling thread, and
// never one of a document that is not listed or no longer lives.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Component/source/Tovi/XmlData/LiveXmlDocuments.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"

namespace {

using Component::Xml::DOM_Document;
using Component::Xml::DOM_Element;
using Component::Xml::DOM_Node;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

bool IsWithin(const DOM_Node* node, const DOM_Node& root) {
  for (; node != nullptr; node = node->GetParent()) {
    if (node == &root) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  DOM_Document listed;
  DOM_Document unlisted;
  Component::Xml::DOMParser(&listed).Parse("<a><b/><c><d/></c></a>", -1);
  Component::Xml::DOMParser(&unlisted).Parse("<x><y/></x>", -1);
  const auto listing = std::make_unique<Tovi::XmlData::LiveXmlDocument>(listed);

  DOM_Element* named = Tovi::XmlData::ParseXmlElement(text.c_str());
  Check(named == nullptr || IsWithin(named, listed));
  if (named != nullptr) {
    Yorb::Misc::Utf8String back;
    Tovi::XmlData::FormatXmlElement(named, back);
    Check(Tovi::XmlData::ParseXmlElement(back.GetBuffer()) == named);
  }
  // The input after a real pointer text: the element itself when nothing
  // follows, else nothing or an element of the listed document.
  Yorb::Misc::Utf8String real;
  Tovi::XmlData::FormatXmlElement(listed.GetDocumentElement(), real);
  const std::string joined = std::string(real.GetBuffer()) + text;
  DOM_Element* joinedNamed = Tovi::XmlData::ParseXmlElement(joined.c_str());
  if (text.empty() || text[0] == '\0') {
    Check(joinedNamed == listed.GetDocumentElement());
  } else {
    Check(joinedNamed == nullptr || IsWithin(joinedNamed, listed));
  }
  Yorb::Misc::Utf8String other;
  Tovi::XmlData::FormatXmlElement(unlisted.GetDocumentElement(), other);
  Check(Tovi::XmlData::ParseXmlElement(other.GetBuffer()) == nullptr);
  return 0;
}
