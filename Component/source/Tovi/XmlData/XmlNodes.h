#pragma once

#include "Component/source/Tovi/Object.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Xml {

// A document node that is also a toolkit object, so that a property can hold
// it and name it by text ("0x..." through the thread's reference map). Its
// text operation answers the node's value.
class XmlDocument : public Object, public Component::Xml::DOM_Document {
 public:
  XmlDocument() = default;
  // A copy would share the child nodes it does not own.
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;
  // Forgets its reference-map entry first, so no text names it any more,
  // then the tree goes.
  ~XmlDocument() override;

  const Yorb::Misc::Utf8String& GetCategoryName() const override;

  // A document of the shared cache: read by every dictionary of its path on
  // any thread, so nothing may edit it.
  bool IsShared() const { return shared_; }
  void MarkShared() { shared_ = true; }

 private:
  mutable Yorb::Misc::Utf8String valueText_;
  bool shared_ = false;
};

// An element node that is also a toolkit object (see XmlDocument). The data
// sources edit and select these; a plain parser's elements are not ones.
class XmlElement : public Object, public Component::Xml::DOM_Element {
 public:
  XmlElement() = default;
  ~XmlElement() override;

  const Yorb::Misc::Utf8String& GetCategoryName() const override;

 private:
  mutable Yorb::Misc::Utf8String valueText_;
};

// The parser whose every element is an XmlElement. It fills the document it
// is given and never owns it.
class ToviDOMParser final : public Component::Xml::DOMParser {
 public:
  explicit ToviDOMParser(Component::Xml::DOM_Document& document) : DOMParser(&document) {}

  Component::Xml::DOM_Element* CreateElement() override;
};

}  // namespace Tovi::Xml
