#pragma once

#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "Component/source/Tovi/Markup/TriggersMarkupObject.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Templates {
class FrameworkTemplate;
}  // namespace Tovi::Templates

namespace Tovi::XmlData {
class ResourceDictionary;
}  // namespace Tovi::XmlData

namespace Tovi::Markup {

// The file path a dictionary element's "Source" attribute names (the exact,
// case-sensitive name): the empty text without one; "\" + the value below
// the toolkit's root while no current directory is set, else the value as
// written.
Yorb::Misc::Utf8String SourcePath(const Component::Xml::DOM_Node& node);

// ".Resources" of an element: each ResourceDictionary or ToviXmlDataMaker
// child loads its Source file and hangs the dictionary on the element.
// Entries written inline are never read; a form only lists files.
class XamlResources : public MarkupObject {
 public:
  XamlResources(MarkupObject& parent, FrameworkElement* element);

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;
  // Its own attributes mean nothing.
  bool SetAttribute(const Component::Xml::DOM_Node& /*node*/, const Yorb::Misc::Utf8String& /*name*/,
                    const Yorb::Misc::Utf8String& /*value*/) override {
    return true;
  }

 private:
  FrameworkElement* target_;
};

// A ResourceDictionary element: makes the dictionary from the element's
// attributes and attaches it to the element; inside a template look-up it
// also reads the entries whose tag is the one looked for (tagFilter).
class XamlResourceDictionary : public MarkupObject {
 public:
  // `type` and `tagFilter` belong to the requester and outlive this object;
  // the requester may learn the entry's type through `type`.
  XamlResourceDictionary(MarkupObject& parent, const Yorb::Misc::Utf8String& key,
                         Yorb::Misc::Utf8String* type, const Yorb::Misc::Utf8String* tagFilter,
                         FrameworkElement* element, Templates::FrameworkTemplate* templ,
                         TriggerElementReader readTriggers = nullptr);
  // A dictionary no element took is deleted here.
  ~XamlResourceDictionary() override;

  void BeginAttributes(const Component::Xml::DOM_Node& node) override;
  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;

  // The dictionary for the element's attributes: the shared document of its
  // Source, or null without one.
  virtual XmlData::ResourceDictionary* CreateDictionary(const Component::Xml::DOM_Node& node);

  XmlData::ResourceDictionary* GetDictionary() const { return dictionary_; }

 private:
  Yorb::Misc::Utf8String key_;
  Yorb::Misc::Utf8String* type_;
  const Yorb::Misc::Utf8String* tagFilter_;
  FrameworkElement* target_;
  Templates::FrameworkTemplate* template_;
  TriggerElementReader readTriggers_;
  XmlData::ResourceDictionary* dictionary_ = nullptr;
  // True when no element holds the dictionary.
  bool ownsDictionary_ = false;
};

// A ToviXmlDataMaker element: the data source is made even without a
// Source; with one its Source is set (it loads its own copy).
class XamlToviXmlDataMaker : public XamlResourceDictionary {
 public:
  using XamlResourceDictionary::XamlResourceDictionary;

  XmlData::ResourceDictionary* CreateDictionary(const Component::Xml::DOM_Node& node) override;
};

}  // namespace Tovi::Markup
