#include "Component/source/Tovi/Markup/XamlResources.h"

#include <string_view>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/MarkupExtension.h"
#include "Component/source/Tovi/Markup/XamlTemplates.h"
#include "Component/source/Tovi/Utility/ToolkitRoots.h"
#include "Component/source/Tovi/XmlData/ResourceDictionary.h"
#include "Component/source/Tovi/XmlData/ToviXmlDataMaker.h"
#include "Component/source/Xml/DOM_Node.h"

namespace Tovi::Markup {

using Component::Xml::DOM_Node;
using Yorb::Misc::Utf8String;

namespace {

bool IsTag(const Utf8String& tag, const char* name) {
  return EqualsNoCase(tag.GetBuffer(), name);
}

}  // namespace

Utf8String SourcePath(const DOM_Node& node) {
  const Utf8String value = node.GetAttribute(Utf8String("Source")).ToUtf8String();
  if (value.IsEmpty()) {
    return value;
  }
  if (!Utility::GetCurrentDirectory().IsEmpty()) {
    return value;
  }
  Utf8String path("\\");
  path += value;
  return path;
}

// --- XamlResources ---

XamlResources::XamlResources(MarkupObject& parent, FrameworkElement* element)
    : MarkupObject(parent, nullptr, parent.GetAddChild(), parent.GetAttributeTarget(), Utf8String()),
      target_(element) {}

bool XamlResources::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  // An extension that registered the tag may make the resource itself.
  if (MarkupExtension* extension = MarkupExtension::FindByTag(tag);
      extension != nullptr && extension->CreateResource(*this, node, target_)) {
    return true;
  }
  const Utf8String empty;
  if (IsTag(tag, "ResourceDictionary")) {
    XamlResourceDictionary dictionary(*this, empty, nullptr, &empty, target_, nullptr);
    dictionary.ProcessChildren(node);
  } else if (IsTag(tag, "ToviXmlDataMaker")) {
    XamlToviXmlDataMaker dictionary(*this, empty, nullptr, &empty, target_, nullptr);
    dictionary.ProcessChildren(node);
  }
  return true;
}

// --- XamlResourceDictionary ---

XamlResourceDictionary::XamlResourceDictionary(MarkupObject& parent, const Utf8String& key, Utf8String* type,
                                               const Utf8String* tagFilter, FrameworkElement* element,
                                               Templates::FrameworkTemplate* templ,
                                               TriggerElementReader readTriggers)
    : MarkupObject(parent, nullptr, parent.GetAddChild(), parent.GetAttributeTarget(), Utf8String()),
      key_(key),
      type_(type),
      tagFilter_(tagFilter),
      target_(element),
      template_(templ),
      readTriggers_(readTriggers) {}

XamlResourceDictionary::~XamlResourceDictionary() {
  if (ownsDictionary_) {
    delete dictionary_;
  }
}

XmlData::ResourceDictionary* XamlResourceDictionary::CreateDictionary(const DOM_Node& node) {
  const Utf8String path = SourcePath(node);
  if (path.IsEmpty()) {
    return nullptr;
  }
  return XmlData::LoadResourceDictionary(path);
}

XmlData::ResourceDictionary* XamlToviXmlDataMaker::CreateDictionary(const DOM_Node& node) {
  auto* maker = new XmlData::ToviXmlDataMaker();
  const Utf8String path = SourcePath(node);
  if (!path.IsEmpty()) {
    maker->SetSource(path, Local);
  }
  return maker;
}

void XamlResourceDictionary::BeginAttributes(const DOM_Node& node) {
  if (dictionary_ != nullptr) {
    return;
  }
  dictionary_ = CreateDictionary(node);
  if (dictionary_ == nullptr) {
    return;
  }
  if (target_ != nullptr) {
    XmlData::AddResourceDictionary(*target_, dictionary_);
  } else {
    // Nothing would ever hold or delete it.
    ownsDictionary_ = true;
  }
}

bool XamlResourceDictionary::SetAttribute(const DOM_Node& /*node*/, const Utf8String& name,
                                          const Utf8String& value) {
  if (IsTag(name, "Source")) {
    return true;
  }
  if (dictionary_ != nullptr) {
    SetPlainAttribute(*dictionary_, name, value);
  }
  return true;
}

bool XamlResourceDictionary::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (IsTag(tag, "ResourceDictionary.MergedDictionaries")) {
    XamlResources merged(*this, target_);
    merged.ProcessChildren(node);
    return true;
  }
  if (tagFilter_ != nullptr && tag == *tagFilter_ &&
      (IsTag(tag, "ControlTemplate") || IsTag(tag, "DataTemplate") || IsTag(tag, "Style"))) {
    XamlFrameworkTemplate entry(*this, &key_, type_, template_, readTriggers_);
    entry.ProcessChildren(node);
  }
  return true;
}

}  // namespace Tovi::Markup
