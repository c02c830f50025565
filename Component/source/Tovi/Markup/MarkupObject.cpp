#include "Component/source/Tovi/Markup/MarkupObject.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/IAddChild.h"
#include "Component/source/Tovi/Markup/MarkupObjectTable.h"
#include "Component/source/Tovi/Markup/MarkupThreadState.h"
#include "Component/source/Tovi/Markup/PendingCommandTargets.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Xml/DOM_Node.h"

namespace Tovi::Markup {

using Component::Xml::DOM_Node;
using Yorb::Misc::Utf8String;

namespace {

Utf8String ToText(const Component::Xml::DOM_String& text) {
  return text.ToUtf8String();
}

bool IsNamespaceDeclaration(const Component::Xml::DOM_String& name) {
  return name.Equals("xmlns") || name.Equals("xmlns:x");
}

// The deepest element nesting below `node`, walked without recursion: the
// check exists because the markup walk itself recurses.
int NestingDepth(const DOM_Node& node) {
  int deepest = 0;
  std::vector<std::pair<const DOM_Node*, int>> pending{{&node, 0}};
  while (!pending.empty()) {
    const auto [current, depth] = pending.back();
    pending.pop_back();
    if (depth > deepest) {
      deepest = depth;
      if (deepest > MarkupObject::kMaxNestingDepth) {
        return deepest;
      }
    }
    for (const DOM_Node* child : current->GetChildren()) {
      if (child->IsElement()) {
        pending.emplace_back(child, depth + 1);
      }
    }
  }
  return deepest;
}

// Splits at "}", blanks, "," and "=", dropping empty pieces.
std::vector<Utf8String> ExtensionTokens(const Utf8String& text) {
  std::vector<Utf8String> tokens;
  const char* bytes = text.GetBuffer();
  const std::uint32_t length = text.GetByteLength();
  std::uint32_t start = 0;
  for (std::uint32_t i = 0; i <= length; ++i) {
    const bool split =
        i == length || bytes[i] == '}' || bytes[i] == ' ' || bytes[i] == ',' || bytes[i] == '=';
    if (split) {
      if (i > start) {
        tokens.emplace_back(bytes + start, static_cast<int>(i - start));
      }
      start = i + 1;
    }
  }
  return tokens;
}

}  // namespace

MarkupObject::MarkupObject(XamlReader* reader, XamlControlContainer& container, const Utf8String& name)
    : container_(&container), reader_(reader), name_(name) {
  MarkupThreadState::Get().ResetNameCounter();
}

MarkupObject::MarkupObject(MarkupObject& parent, FrameworkElement* element, IAddChild* addChild,
                           DependencyObject* attributeTarget, const Utf8String& tag)
    : container_(parent.container_),
      reader_(parent.reader_),
      parent_(&parent),
      element_(element),
      addChild_(addChild),
      attributeTarget_(attributeTarget),
      name_(tag),
      depth_(parent.depth_ + 1) {
  if (element_ != nullptr) {
    // The container keeps what the markup made: the first element becomes
    // its first one, and an element that ends up without a parent is
    // released with the container (never the desktop).
    container_->AdoptElement(*element_);
    // The desktop is the program's, not the markup's: a form reads into it
    // but never hands it to a parent, which would own (and delete) it.
    if (!XamlControlContainer::IsProgramDesktop(*element_)) {
      parent.AddChild(element_);
    }
  }
}

MarkupObject::~MarkupObject() {
  if (parent_ == nullptr && finished_ == 0) {
    FinishMarkup(false);
  }
}

void MarkupObject::FinishMarkup(bool keepUnresolved) {
  if (finished_ != 0) {
    return;
  }
  finished_ = 1;
  ResolvePendingTargets(*container_, keepUnresolved);
}

void MarkupObject::Process(const DOM_Node& node) {
  if (parent_ == nullptr && NestingDepth(node) > kMaxNestingDepth) {
    DebugPrint(__FILE__, __LINE__, __func__, "markup nested deeper than %d elements is not read",
               kMaxNestingDepth);
    return;
  }
  if (ProcessNode(node)) {
    ProcessChildren(node);
  }
}

bool MarkupObject::ProcessChildren(const DOM_Node& node) {
  MarkupThreadState& state = MarkupThreadState::Get();
  if (element_ != nullptr && state.FindOwner(*element_) == nullptr) {
    element_->SetName(ToText(node.GetAttribute(Utf8String("Name"))), Local, true);
    Utf8String name = element_->GetName();
    if (name.IsEmpty()) {
      name = Utf8String::Format(kAutomaticNameFormat, static_cast<int>(state.GetNameCounter()));
    }
    container_->RegisterName(name, element_);
  }
  state.AdvanceNameCounter();

  if (node.HasAttributes()) {
    BeginAttributes(node);
    for (const DOM_Node* attribute : node.GetAttributes()) {
      if (!ProcessNode(*attribute)) {
        return false;
      }
    }
    if (!EndAttributes()) {
      return false;
    }
  }
  for (const DOM_Node* child : node.GetChildren()) {
    if (!ProcessNode(*child)) {
      return false;
    }
  }
  EndElement();
  return true;
}

bool MarkupObject::ProcessNode(const DOM_Node& node) {
  switch (node.GetNodeType()) {
    case DOM_Node::kElementNode:
      return CreateChild(node, ToText(node.GetName()));
    case DOM_Node::kAttributeNode:
      if (IsNamespaceDeclaration(node.GetName())) {
        return true;
      }
      return SetAttribute(node, ToText(node.GetName()), ToText(node.GetValue()));
    case DOM_Node::kTextNode:
    case DOM_Node::kCDataSectionNode:
      if (!node.GetValue().IsEmpty() && element_ != nullptr) {
        element_->SetValueFromString(std::string_view(element_->GetContentPropertyName()),
                                     ToText(node.GetValue()), Local);
      }
      return true;
    default:
      return true;
  }
}

bool MarkupObject::SetAttribute(const DOM_Node& /*node*/, const Utf8String& name, const Utf8String& value) {
  if (element_ != nullptr &&
      (EqualsNoCase(name.GetBuffer(), "ContentTemplate") || EqualsNoCase(name.GetBuffer(), "Template") ||
       EqualsNoCase(name.GetBuffer(), "Style"))) {
    FrameworkElement* source = nullptr;
    ExtensionMap map;
    if (ParseExtension("{StaticResource", value, source, map) && !map.empty()) {
      element_->SetValueFromString(std::string_view(name.GetBuffer(), name.GetByteLength()),
                                   map.begin()->first, Local);
      return true;
    }
  }
  if (SetLayoutAttribute(element_, name, value)) {
    return true;
  }
  if (element_ != nullptr) {
    SetPlainAttribute(*element_, name, value);
  }
  if (attributeTarget_ != nullptr) {
    attributeTarget_->SetValueFromString(std::string_view(name.GetBuffer(), name.GetByteLength()), value,
                                         Local);
  }
  return true;
}

void MarkupObject::AddChild(FrameworkElement* element) {
  if (addChild_ != nullptr && element != nullptr && addChild_->AddChild(element)) {
    // The receiver owns it from now on, also where it keeps it outside its
    // logical children (an items control's waiting items): the container
    // deleting it as well would delete it twice. A declined element stays
    // the container's and is released with it; it cannot go now, since it
    // is named already and its attributes and children are still read.
    container_->DisownElement(*element);
  }
}

bool MarkupObject::ParseExtension(const char* keyword, const Utf8String& text, FrameworkElement*& outSource,
                                  ExtensionMap& outMap) {
  if (text.GetByteLength() == 0 || text.GetBuffer()[0] != '{') {
    return false;
  }
  const std::vector<Utf8String> tokens = ExtensionTokens(text);
  if (tokens.empty() || !EqualsNoCase(tokens[0].GetBuffer(), keyword)) {
    return false;
  }
  const Utf8String empty;
  std::size_t i = 1;
  while (i < tokens.size()) {
    const Utf8String& key = tokens[i];
    const Utf8String& value = i + 1 < tokens.size() ? tokens[i + 1] : empty;
    if (EqualsNoCase(key.GetBuffer(), "ElementName")) {
      container_->FindName(value, outSource);
      outMap[key] = value;
      i += 2;
    } else if (EqualsNoCase(key.GetBuffer(), "RelativeSource")) {
      if (i + 2 < tokens.size() && EqualsNoCase(tokens[i + 1].GetBuffer(), "{RelativeSource") &&
          EqualsNoCase(tokens[i + 2].GetBuffer(), "TemplatedParent")) {
        outSource = FindOutermost().element_;
      }
      i += 3;
    } else {
      // A later key equal ignoring case replaces the value under the first
      // spelling.
      outMap[key] = value;
      i += 2;
    }
  }
  return true;
}

MarkupObject& MarkupObject::FindOutermost() {
  MarkupObject* object = this;
  while (object->parent_ != nullptr) {
    object = object->parent_;
  }
  return *object;
}

void MarkupObject::SetPlainAttribute(DependencyObject& target, const Utf8String& name,
                                     const Utf8String& value) {
  if (EqualsNoCase(name.GetBuffer(), "xmlns:x") || EqualsNoCase(name.GetBuffer(), "xmlns")) {
    return;
  }
  target.SetValueFromString(std::string_view(name.GetBuffer(), name.GetByteLength()), value, Local);
}

}  // namespace Tovi::Markup
