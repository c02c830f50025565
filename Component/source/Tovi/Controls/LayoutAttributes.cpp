#include "Component/source/Tovi/Controls/LayoutAttributes.h"

#include <strings.h>

#include <array>

#include "Component/source/Tovi/Controls/DockPanel.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi::Controls {

namespace {

using PositionSetter = void (*)(const UIElement& element, std::int32_t value);

struct PositionAttribute {
  std::string_view name;
  PositionSetter set;
};

constexpr std::array<PositionAttribute, 4> kPositionAttributes{{
    {"Grid.Column", &Grid::SetColumn},
    {"Grid.Row", &Grid::SetRow},
    {"Grid.ColumnSpan", &Grid::SetColumnSpan},
    {"Grid.RowSpan", &Grid::SetRowSpan},
}};

constexpr std::string_view kDockAttribute = "DockPanel.Dock";

constexpr std::array<std::string_view, 4> kCanvasAttributes{"Canvas.Left", "Canvas.Top", "Canvas.Right",
                                                            "Canvas.Bottom"};

constexpr std::string_view kColumnDefinitions = "Grid.ColumnDefinitions";
constexpr std::string_view kRowDefinitions = "Grid.RowDefinitions";

bool SameNameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

template <class Definition>
Definition BuildDefinition(std::span<const AttributeText> attributes) {
  Definition definition;
  for (const AttributeText& attribute : attributes) {
    if (attribute.name != nullptr) {
      definition.SetValueFromString(attribute.name, attribute.text, Local);
    }
  }
  return definition;
}

}  // namespace

bool SetLayoutAttribute(UIElement& element, std::string_view name, const char* text) {
  if (text == nullptr) {
    return false;
  }
  for (const PositionAttribute& attribute : kPositionAttributes) {
    if (name == attribute.name) {
      attribute.set(element, ParseInteger(text));
      return true;
    }
  }
  if (name == kDockAttribute) {
    DockPanel::SetDock(element, DockPanel::ParseDock(text));
    return true;
  }
  for (const std::string_view canvas : kCanvasAttributes) {
    if (name == canvas) {
      return element.SetValueFromString(name, Yorb::Misc::Utf8String(text), Local);
    }
  }
  return false;
}

bool IsDefinitionsElement(std::string_view propertyElement) {
  return propertyElement == kColumnDefinitions || propertyElement == kRowDefinitions;
}

std::int32_t AddDefinitionElement(Grid& grid, std::string_view propertyElement, std::string_view childName,
                                  std::span<const AttributeText> attributes) {
  if (propertyElement == kColumnDefinitions && SameNameNoCase(childName, "ColumnDefinition")) {
    return grid.AddColumnDefinition(BuildDefinition<ColumnDefinition>(attributes));
  }
  if (propertyElement == kRowDefinitions && SameNameNoCase(childName, "RowDefinition")) {
    return grid.AddRowDefinition(BuildDefinition<RowDefinition>(attributes));
  }
  return -1;
}

}  // namespace Tovi::Controls
