#include "Component/source/Tovi/Markup/XamlTemplates.h"

#include <vector>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/XamlResources.h"
#include "Component/source/Tovi/XmlData/ResourceDictionary.h"
#include "Component/source/Xml/DOM_Node.h"

namespace Tovi::Markup {

using Component::Xml::DOM_Node;
using Yorb::Misc::Utf8String;

namespace {

bool IsName(const Utf8String& text, const char* name) {
  return EqualsNoCase(text.GetBuffer(), name);
}

bool SameIgnoringCase(const Utf8String& a, const Utf8String& b) {
  return a.GetByteLength() == b.GetByteLength() && EqualsNoCase(a.GetBuffer(), b.GetBuffer());
}

const Utf8String& TextOrEmpty(const Utf8String* text) {
  static const Utf8String kEmpty;
  return text != nullptr ? *text : kEmpty;
}

}  // namespace

// --- XamlFrameworkTemplate ---

XamlFrameworkTemplate::XamlFrameworkTemplate(MarkupObject& dictionaryMarkup, const Utf8String* wantedKey,
                                             Utf8String* wantedType, Templates::FrameworkTemplate* templ,
                                             TriggerElementReader readTriggers)
    : MarkupObject(dictionaryMarkup, nullptr, dictionaryMarkup.GetAddChild(),
                   dictionaryMarkup.GetAttributeTarget(), Utf8String()),
      wantedKey_(wantedKey),
      wantedType_(wantedType),
      template_(templ),
      readTriggers_(readTriggers) {}

bool XamlFrameworkTemplate::SetAttribute(const DOM_Node& node, const Utf8String& name,
                                         const Utf8String& value) {
  if (IsName(name, "x:Key")) {
    key_ = value;
    return true;
  }
  if (IsName(name, "TargetType")) {
    FrameworkElement* source = nullptr;
    ExtensionMap map;
    if (ParseExtension("{x:Type", value, source, map) && targetType_.IsEmpty() && !map.empty()) {
      targetType_ = map.begin()->first;
    }
    return true;
  }
  return MarkupObject::SetAttribute(node, name, value);
}

bool XamlFrameworkTemplate::EndAttributes() {
  const Utf8String& wantedKey = TextOrEmpty(wantedKey_);
  if (wantedKey.IsEmpty() && TextOrEmpty(wantedType_).IsEmpty()) {
    return false;
  }
  if (!wantedKey.IsEmpty() && !SameIgnoringCase(wantedKey, key_)) {
    return false;
  }
  if (wantedType_ != nullptr && wantedType_->IsEmpty()) {
    // The requester learns the entry's type.
    *wantedType_ = targetType_;
  }
  return targetType_.IsEmpty() || SameIgnoringCase(targetType_, TextOrEmpty(wantedType_));
}

bool XamlFrameworkTemplate::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (FindNoCase(tag.GetBuffer(), ".Triggers") != nullptr) {
    TriggersMarkupObject triggers(*this, template_, readTriggers_);
    triggers.ProcessChildren(node);
    return true;
  }
  return MarkupObject::CreateChild(node, tag);
}

// --- XamlTemplate ---

XamlTemplate::XamlTemplate(MarkupObject& parent, FrameworkElement* control, const Utf8String* typeName)
    : MarkupObject(parent, nullptr, parent.GetAddChild(), parent.GetAttributeTarget(), Utf8String()),
      control_(control),
      typeName_(typeName) {}

bool XamlTemplate::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (IsName(tag, "StaticResource")) {
    XamlStaticResource resource(*this, control_, Utf8String(), TextOrEmpty(typeName_),
                                Utf8String("ControlTemplate"), nullptr);
    resource.ProcessChildren(node);
  }
  return true;
}

// --- XamlStaticResource ---

XamlStaticResource::XamlStaticResource(MarkupObject& parent, FrameworkElement* control, const Utf8String& key,
                                       const Utf8String& type, const Utf8String& tag,
                                       Templates::FrameworkTemplate* templ, TriggerElementReader readTriggers)
    : MarkupObject(parent, nullptr, parent.GetAddChild(), parent.GetAttributeTarget(), Utf8String()),
      key_(key),
      type_(type),
      tag_(tag),
      control_(control),
      template_(templ),
      readTriggers_(readTriggers) {}

bool XamlStaticResource::SetAttribute(const DOM_Node& /*node*/, const Utf8String& name,
                                      const Utf8String& value) {
  if (IsName(name, "ResourceKey")) {
    key_ = value;
    if (control_ != nullptr) {
      control_->SetValueFromString("Template", key_, Local);
    }
  }
  return true;
}

bool XamlStaticResource::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (IsName(tag, "ResourceDictionary")) {
    XamlResourceDictionary dictionary(*this, key_, &type_, &tag_, control_, template_, readTriggers_);
    dictionary.ProcessChildren(node);
  }
  return true;
}

namespace {

// The search inside one document, depth first in document order: an
// element of the wanted tag is the candidate; a key that differs ends the
// candidate and its subtree. Iterative: documents come from files.
bool MatchEntry(MarkupObject& markup, const DOM_Node& document, const Utf8String& tag, const Utf8String& key,
                Utf8String& outType) {
  static const Utf8String kKeyName("x:Key");
  static const Utf8String kTargetTypeName("TargetType");
  std::vector<const DOM_Node*> pending{&document};
  while (!pending.empty()) {
    const DOM_Node* node = pending.back();
    pending.pop_back();
    if (node->IsElement() && node->GetName().Equals(tag)) {
      if (!node->GetAttribute(kKeyName).Equals(key)) {
        continue;
      }
      FrameworkElement* source = nullptr;
      ExtensionMap map;
      if (markup.ParseExtension("{x:Type", node->GetAttribute(kTargetTypeName).ToUtf8String(), source, map) &&
          map.size() == 1) {
        outType = map.begin()->first;
      }
      return true;
    }
    const auto& children = node->GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      pending.push_back(*child);
    }
  }
  return false;
}

// One element's dictionaries in list order. A shared document answers from
// the index made when it was loaded (the same answer as the search, which
// runs for every other document).
XmlData::ResourceDictionary* SearchElement(MarkupObject& markup, const FrameworkElement& element,
                                           const Utf8String& tag, const Utf8String& key,
                                           const XmlData::ResourceEntryIndex::Query& query,
                                           Utf8String& outType) {
  const SharedItemContainer<ResourceDictionaryItem>* list = element.GetResourceDictionaries();
  if (list == nullptr) {
    return nullptr;
  }
  for (ResourceDictionaryItem* item : list->GetItems()) {
    // Only dictionaries are built on the item class.
    auto* dictionary = static_cast<XmlData::ResourceDictionary*>(item);
    if (dictionary->GetDocument() == nullptr) {
      continue;
    }
    const XmlData::ResourceEntryIndex* index = dictionary->GetEntryIndex();
    if (index != nullptr && query.IsCovered()) {
      if (const XmlData::ResourceEntryIndex::Entry* entry = index->Find(query)) {
        if (entry->hasType) {
          outType = entry->type;
        }
        return dictionary;
      }
      continue;
    }
    if (MatchEntry(markup, *dictionary->GetDocument(), tag, key, outType)) {
      return dictionary;
    }
  }
  return nullptr;
}

}  // namespace

XmlData::ResourceDictionary* XamlStaticResource::FindResourceDictionary(MarkupObject& startMarkup,
                                                                        const Utf8String& key,
                                                                        Utf8String& outType) {
  const XmlData::ResourceEntryIndex::Query query(std::string_view(tag_.GetBuffer(), tag_.GetByteLength()),
                                                 std::string_view(key.GetBuffer(), key.GetByteLength()));
  for (MarkupObject* markup = &startMarkup; markup != nullptr; markup = markup->GetParent()) {
    if (const FrameworkElement* element = markup->GetElement()) {
      if (XmlData::ResourceDictionary* found = SearchElement(*this, *element, tag_, key, query, outType)) {
        return found;
      }
    }
  }
  const FrameworkElement* outermost = startMarkup.FindOutermost().GetElement();
  for (const FrameworkElement* element = outermost != nullptr ? outermost->GetLogicalParent() : nullptr;
       element != nullptr; element = element->GetLogicalParent()) {
    if (XmlData::ResourceDictionary* found = SearchElement(*this, *element, tag_, key, query, outType)) {
      return found;
    }
  }
  return nullptr;
}

bool XamlStaticResource::Resolve() {
  Utf8String scratch;
  XmlData::ResourceDictionary* dictionary = FindResourceDictionary(*this, key_, scratch);
  if (dictionary == nullptr || dictionary->GetDocument() == nullptr) {
    return false;
  }
  Process(*dictionary->GetDocument());
  return true;
}

// --- TemplateMarkupObject ---

TemplateMarkupObject::TemplateMarkupObject(XamlReader* reader, XamlControlContainer& container,
                                           FrameworkElement* templatedControl)
    : MarkupObject(reader, container, Utf8String()) {
  SetElement(templatedControl);
}

TemplateMarkupObject::~TemplateMarkupObject() {
  FinishMarkup(true);
  SetElement(nullptr);
}

}  // namespace Tovi::Markup
