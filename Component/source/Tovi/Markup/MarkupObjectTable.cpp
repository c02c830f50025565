#include "Component/source/Tovi/Markup/MarkupObjectTable.h"

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/ElementTable.h"
#include "Component/source/Tovi/Markup/IAddChild.h"
#include "Component/source/Tovi/Markup/MarkupExtension.h"
#include "Component/source/Tovi/Markup/PropertyElementRows.h"
#include "Component/source/Tovi/Markup/RenderTransformMarkupObject.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi::Markup {

using Component::Xml::DOM_Node;
using Yorb::Misc::Utf8String;

namespace {

struct GridAttribute {
  const char* name;
  GridField field;
};

constexpr GridAttribute kGridAttributes[] = {
    {"Grid.Column", GridField::kColumn},
    {"Grid.Row", GridField::kRow},
    {"Grid.ColumnSpan", GridField::kColumnSpan},
    {"Grid.RowSpan", GridField::kRowSpan},
};

// An element row: the element is made, handed to the row's reader (the
// plain markup object unless its creator brings one) and, for a window
// row, becomes the container's root window after its subtree.
bool ReadElementRow(MarkupObject& parent, const ElementRow& row, std::size_t rowIndex, const DOM_Node& node,
                    const Utf8String& tag) {
  const ElementCreators* creators = ElementCreators::GetInstalled();
  const ElementCreator* creator = creators == nullptr ? nullptr : creators->Find(rowIndex);
  if (creator == nullptr) {
    // The class is not available to this program: read as an unknown tag.
    return true;
  }
  FrameworkElement* element = creator->create();
  IAddChild* addChild = nullptr;
  if (element != nullptr && row.childInterface != ChildInterface::kNone) {
    addChild = dynamic_cast<IAddChild*>(element);
  }
  if (element != nullptr && row.rootWindow) {
    // A form's window fills the room it is given unless its markup says
    // otherwise.
    element->SetHorizontalAlignment(HorizontalAlignment::Stretch, Local, true);
    element->SetVerticalAlignment(VerticalAlignment::Stretch, Local, true);
  }
  if (creator->read != nullptr) {
    creator->read(parent, element, addChild, node, tag);
  } else {
    MarkupObject child(parent, element, addChild, nullptr, tag);
    child.ProcessChildren(node);
  }
  if (element != nullptr && row.rootWindow) {
    parent.GetContainer().SetRootWindow(element);
  }
  return true;
}

}  // namespace

bool MarkupObject::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (MarkupExtension* extension = MarkupExtension::FindByTag(tag)) {
    if (extension->CreateMarkupObject(*this, node, tag)) {
      return true;
    }
  }
  const int found = FindElementRow(tag.GetBuffer(), element_ != nullptr);
  if (found < 0) {
    return true;
  }
  const auto rowIndex = static_cast<std::size_t>(found);
  const ElementRow& row = GetElementRows()[rowIndex];
  switch (row.kind) {
    case RowKind::kElement:
      return ReadElementRow(*this, row, rowIndex, node, tag);
    case RowKind::kInputBindings:
      return ReadInputBindings(*this, node);
    case RowKind::kResources:
      return ReadResources(*this, node);
    case RowKind::kTemplate:
      return ReadTemplate(*this, node);
    case RowKind::kRenderTransform: {
      RenderTransformMarkupObject transform(*this);
      transform.ProcessChildren(node);
      return true;
    }
    case RowKind::kDataBinding:
      return ReadDataBinding(*this, node);
    case RowKind::kRoutedCommand:
      return ReadRoutedCommand(*this, node);
    case RowKind::kSetter:
      return ReadSetter(*this, node);
  }
  return true;
}

bool SetLayoutAttribute(FrameworkElement* element, const Utf8String& name, const Utf8String& value) {
  const ElementCreators* creators = ElementCreators::GetInstalled();
  for (const GridAttribute& attribute : kGridAttributes) {
    if (EqualsNoCase(name.GetBuffer(), attribute.name)) {
      if (element != nullptr && creators != nullptr && creators->gridPosition != nullptr) {
        creators->gridPosition(*element, attribute.field, ParseInteger(value.GetBuffer()));
      }
      return true;
    }
  }
  if (EqualsNoCase(name.GetBuffer(), "DockPanel.Dock")) {
    if (element != nullptr && creators != nullptr && creators->dock != nullptr) {
      creators->dock(*element, value.GetBuffer());
    }
    return true;
  }
  return false;
}

std::unique_ptr<MarkupObject> PlainMarkupObjectFactory::Create(XamlReader* reader,
                                                               XamlControlContainer& container) {
  return std::make_unique<MarkupObject>(reader, container, Utf8String());
}

}  // namespace Tovi::Markup
