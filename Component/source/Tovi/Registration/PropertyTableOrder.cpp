#include "Component/source/Tovi/Registration/PropertyTableOrder.h"

#include <array>

namespace Tovi::Registration {

namespace {

constexpr PropertyTableSlot Built(std::string_view name, ClassTable table) {
  return {name, table};
}

constexpr PropertyTableSlot Later(std::string_view name) {
  return {name, std::nullopt};
}

constexpr std::array kOrder = {
    Built("FrameworkElement", ClassTable::kFrameworkElement),
    Built("AnchorElement", ClassTable::kAnchorElement),
    Built("Window", ClassTable::kWindow),
    Built("ContentControl", ClassTable::kContentControl),
    Built("ContentLabel", ClassTable::kContentLabel),
    Built("DependencyObject", ClassTable::kDependencyObject),
    Built("Control", ClassTable::kControl),
    Built("UIElement", ClassTable::kUIElement),
    Built("Visual", ClassTable::kVisual),
    Later("TextBlock"),
    Later("TextBoxBase"),
    Later("ScrollBar"),
    Later("TextBox"),
    Later("ScrollViewer"),
    Later("ListBox"),
    Later("Label"),
    Later("ItemsControl"),
    Later("DockPanel"),
    Later("ButtonBase"),
    Later("ButtonBase.CommandSource"),
    Later("Selector"),
    Later("SliderTemplate<float>"),
    Later("SliderTemplate<int>"),
    Later("RangeBase<float>"),
    Later("RangeBase<int>"),
    Later("Track"),
    Later("BindingBase"),
    Later("ContentPresenter"),
    Later("SparkleControl"),
    Later("ResourceDictionary"),
    Later("Panel"),
    Later("ComboBox"),
    Later("ToggleButton"),
    Later("StackPanel"),
    Built("Style", ClassTable::kStyle),
    Later("Storyboard"),
    Later("Thumb"),
    Later("Timeline"),
    Later("ScrollContentPresenter"),
    Later("DoubleAnimation"),
    Later("ToviXmlDataMaker"),
    Built("Condition", ClassTable::kCondition),
    Later("Trigger"),
    Later("CommandTrigger"),
    Later("CommandTrigger.CommandSource"),
    Later("Setter"),
    Later("ExecuteCommandAction.CommandSource"),
    Later("IconControl"),
    Later("TabPanel"),
    Later("TabControl"),
    Later("TabItem"),
    Later("HeaderedContentControl"),
    Later("Image"),
    Later("Popup"),
    Later("WrapPanel"),
    Later("VirtualizingStackPanel"),
    Later("ProgressBar"),
    Later("Decorator"),
    Later("VirtualizingPanel"),
};
static_assert(kOrder.size() == 59);

}  // namespace

std::span<const PropertyTableSlot> GetPropertyTableOrder() {
  return kOrder;
}

}  // namespace Tovi::Registration
