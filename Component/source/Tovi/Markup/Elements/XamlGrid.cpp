#include "Component/source/Tovi/Markup/Elements/XamlGrid.h"

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Controls/ColumnDefinition.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Controls/RowDefinition.h"

namespace Tovi::Markup::Elements {

using Component::Xml::DOM_Node;
using Yorb::Misc::Utf8String;

namespace {

// One definition element: a default definition takes the attributes, the
// grid appends a copy after the element's subtree.
template <class Definition, class Append>
void ReadDefinition(MarkupObject& parent, const DOM_Node& node, const Utf8String& tag, Append append) {
  Definition definition;
  {
    MarkupObject reader(parent, nullptr, nullptr, &definition, tag);
    reader.ProcessChildren(node);
  }
  append(definition);
}

}  // namespace

XamlGrid::XamlGrid(MarkupObject& parent, Controls::Grid& grid, IAddChild* addChild)
    : MarkupObject(parent, &grid, addChild, nullptr, Utf8String("Grid")), grid_(grid) {}

bool XamlGrid::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (EqualsNoCase(tag.GetBuffer(), "Grid.ColumnDefinitions")) {
    XamlGridColumnDefinitions columns(*this, grid_);
    columns.ProcessChildren(node);
    return true;
  }
  if (EqualsNoCase(tag.GetBuffer(), "Grid.RowDefinitions")) {
    XamlGridRowDefinitions rows(*this, grid_);
    rows.ProcessChildren(node);
    return true;
  }
  return MarkupObject::CreateChild(node, tag);
}

XamlGridColumnDefinitions::XamlGridColumnDefinitions(MarkupObject& parent, Controls::Grid& grid)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Utf8String()), grid_(grid) {}

bool XamlGridColumnDefinitions::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (!EqualsNoCase(tag.GetBuffer(), "ColumnDefinition")) {
    return MarkupObject::CreateChild(node, tag);
  }
  ReadDefinition<Controls::ColumnDefinition>(
      *this, node, tag,
      [this](const Controls::ColumnDefinition& column) { grid_.AddColumnDefinition(column); });
  return true;
}

XamlGridRowDefinitions::XamlGridRowDefinitions(MarkupObject& parent, Controls::Grid& grid)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Utf8String()), grid_(grid) {}

bool XamlGridRowDefinitions::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (!EqualsNoCase(tag.GetBuffer(), "RowDefinition")) {
    return MarkupObject::CreateChild(node, tag);
  }
  ReadDefinition<Controls::RowDefinition>(
      *this, node, tag, [this](const Controls::RowDefinition& row) { grid_.AddRowDefinition(row); });
  return true;
}

}  // namespace Tovi::Markup::Elements
