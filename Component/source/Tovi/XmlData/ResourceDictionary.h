#pragma once

#include <cstdint>

#include "Component/source/Tovi/DependencyObject.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Xml {
class DOM_Document;
class DOM_Node;
}  // namespace Component::Xml

namespace Tovi::XmlData {

// The least of the markup's resource dictionary that an XML data source
// stands on: the document it reads ("Document"), the path that selects a
// node in it ("XPath") and the node last selected ("XPathNode"). The markup
// object model's dictionary (keys, sources, read-only state, its place in
// the element tree) takes its place when it lands.
class ResourceDictionary : public DependencyObject {
 public:
  ResourceDictionary();
  ~ResourceDictionary() override;

  // Not part of any tree here.
  DependencyObject* GetParent() const override { return nullptr; }
  DependencyObject* GetChild(int /*index*/) const override { return nullptr; }
  int GetChildrenCount() const override { return 0; }

  Component::Xml::DOM_Document* GetDocument() const { return document_; }
  // Not owned; a new document forgets the selected node.
  void SetDocument(Component::Xml::DOM_Document* document);

  const Yorb::Misc::Utf8String& GetXPath() const { return xpath_.Get(); }
  bool SetXPath(const Yorb::Misc::Utf8String& path, ValueSource source = Local, bool notify = true) {
    return xpath_.Set(path, source, notify);
  }
  Component::Xml::DOM_Node* GetXPathNode() const { return xpathNode_; }

  // The node the path selects in the document: the path begins with '/',
  // and each '/'-separated segment takes the first child element of that
  // name (names compared byte for byte), below the document node. With
  // `create`, a missing element is appended under that name. Null without a
  // document, for a path not beginning with '/' or for a missing element.
  Component::Xml::DOM_Node* SelectPath(bool create);
  // Selects without creating, keeps the node as XPathNode and tells the
  // derived class (TakeXPathNode).
  void EvaluateXPath();

 protected:
  // A new XPathNode was selected.
  virtual void TakeXPathNode() {}

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyValue<Yorb::Misc::Utf8String> xpath_;
  Component::Xml::DOM_Document* document_ = nullptr;
  Component::Xml::DOM_Node* xpathNode_ = nullptr;
};

}  // namespace Tovi::XmlData
