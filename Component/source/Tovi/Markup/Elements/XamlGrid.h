#pragma once

#include "Component/source/Tovi/Markup/MarkupObject.h"

namespace Tovi::Controls {
class Grid;
}  // namespace Tovi::Controls

namespace Tovi::Markup::Elements {

// A "Grid" element: its attributes are the grid's own, its
// "Grid.ColumnDefinitions" and "Grid.RowDefinitions" children (whole tag,
// any case) give its columns and rows, and every other child goes to the
// element table and becomes one of its children.
class XamlGrid final : public MarkupObject {
 public:
  XamlGrid(MarkupObject& parent, Controls::Grid& grid, IAddChild* addChild);

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;

 private:
  Controls::Grid& grid_;
};

// "Grid.ColumnDefinitions": each "ColumnDefinition" child (any case) is
// read into a fresh definition, whose own text write takes every attribute,
// and a copy of it is appended to the grid's columns in document order.
// Other children go to the element table and are attached to nothing.
class XamlGridColumnDefinitions final : public MarkupObject {
 public:
  XamlGridColumnDefinitions(MarkupObject& parent, Controls::Grid& grid);

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;

 private:
  Controls::Grid& grid_;
};

// "Grid.RowDefinitions": the same for "RowDefinition" and the grid's rows.
class XamlGridRowDefinitions final : public MarkupObject {
 public:
  XamlGridRowDefinitions(MarkupObject& parent, Controls::Grid& grid);

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;

 private:
  Controls::Grid& grid_;
};

}  // namespace Tovi::Markup::Elements
