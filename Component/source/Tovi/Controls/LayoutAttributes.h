#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "Component/source/Tovi/UIElement.h"

namespace Tovi::Controls {

class Grid;

// One attribute of a markup element: its name and its text.
struct AttributeText {
  const char* name = nullptr;
  const char* text = nullptr;
};

// The markup reader's attributes that place an element inside its panel.
// "Grid.Column", "Grid.Row", "Grid.ColumnSpan" and "Grid.RowSpan" (integers
// read as every integer text is) and "DockPanel.Dock" (a side; an unknown
// word is Left) are stored as the element's per-thread layout position:
// they are no properties, so no style setter or by-name write reaches them.
// "Canvas.Left", "Canvas.Top", "Canvas.Right" and "Canvas.Bottom" are
// attached properties and are written through the element. Names match
// exactly. Answers whether the attribute was one of these and taken (a null
// text takes nothing); false tells the reader to write it as a property.
bool SetLayoutAttribute(UIElement& element, std::string_view name, const char* text);

// The definition property elements of a grid: "Grid.ColumnDefinitions"
// holds "ColumnDefinition" children and "Grid.RowDefinitions"
// "RowDefinition" children (child names in any letter case).
bool IsDefinitionsElement(std::string_view propertyElement);
// One child of such a property element: a default definition takes the
// attributes through its text write (unknown names do nothing) and a copy
// joins the grid's list, which lays the grid out again. Answers the new
// index, or -1 when the child is not a definition of that list (nothing is
// added).
std::int32_t AddDefinitionElement(Grid& grid, std::string_view propertyElement, std::string_view childName,
                                  std::span<const AttributeText> attributes);

}  // namespace Tovi::Controls
