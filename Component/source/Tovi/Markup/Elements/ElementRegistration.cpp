#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"

#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Canvas.h"
#include "Component/source/Tovi/Controls/CheckBox.h"
#include "Component/source/Tovi/Controls/ComboBox.h"
#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Controls/DockPanel.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Controls/HeaderedContentControl.h"
#include "Component/source/Tovi/Controls/IconControl.h"
#include "Component/source/Tovi/Controls/Image.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/ListBox.h"
#include "Component/source/Tovi/Controls/ListBoxItem.h"
#include "Component/source/Tovi/Controls/Popup.h"
#include "Component/source/Tovi/Controls/ProgressBar.h"
#include "Component/source/Tovi/Controls/RadioButton.h"
#include "Component/source/Tovi/Controls/RepeatButton.h"
#include "Component/source/Tovi/Controls/ScrollBar.h"
#include "Component/source/Tovi/Controls/ScrollViewer.h"
#include "Component/source/Tovi/Controls/Slider.h"
#include "Component/source/Tovi/Controls/SparkleControl.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/Controls/TabControl.h"
#include "Component/source/Tovi/Controls/TabItem.h"
#include "Component/source/Tovi/Controls/TabPanel.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Controls/ToggleButton.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/Controls/VirtualizingStackPanel.h"
#include "Component/source/Tovi/Controls/WrapPanel.h"
#include "Component/source/Tovi/Markup/Elements/XamlGrid.h"
#include "Component/source/Tovi/Markup/Elements/XamlIconControl.h"
#include "Component/source/Tovi/Markup/IAddChild.h"

namespace Tovi::Markup::Elements {

using Component::Xml::DOM_Node;
using Yorb::Misc::Utf8String;

namespace {

template <class T>
FrameworkElement* MakeElement() {
  return new T();
}

FrameworkElement* CurrentDesktop() {
  return Controls::DesktopWindow::GetInstance();
}

void ReadPlain(MarkupObject& parent, FrameworkElement* element, IAddChild* addChild, const DOM_Node& node,
               const Utf8String& tag) {
  MarkupObject child(parent, element, addChild, nullptr, tag);
  child.ProcessChildren(node);
}

void ReadGrid(MarkupObject& parent, FrameworkElement* element, IAddChild* addChild, const DOM_Node& node,
              const Utf8String& tag) {
  auto* grid = dynamic_cast<Controls::Grid*>(element);
  if (grid == nullptr) {
    ReadPlain(parent, element, addChild, node, tag);
    return;
  }
  XamlGrid markup(parent, *grid, addChild);
  markup.ProcessChildren(node);
}

void ReadIconControl(MarkupObject& parent, FrameworkElement* element, IAddChild* addChild,
                     const DOM_Node& node, const Utf8String& tag) {
  auto* iconControl = dynamic_cast<Controls::IconControl*>(element);
  if (iconControl == nullptr) {
    ReadPlain(parent, element, addChild, node, tag);
    return;
  }
  XamlIconControl markup(parent, *iconControl);
  markup.ProcessChildren(node);
}

void WriteGridPosition(FrameworkElement& element, GridField field, std::int32_t value) {
  switch (field) {
    case GridField::kColumn:
      Controls::Grid::SetColumn(element, value);
      return;
    case GridField::kRow:
      Controls::Grid::SetRow(element, value);
      return;
    case GridField::kColumnSpan:
      Controls::Grid::SetColumnSpan(element, value);
      return;
    case GridField::kRowSpan:
      Controls::Grid::SetRowSpan(element, value);
      return;
  }
}

void WriteDock(FrameworkElement& element, const char* side) {
  Controls::DockPanel::SetDock(element, Controls::DockPanel::ParseDock(side));
}

struct CreatorEntry {
  const char* tag;
  ElementCreator creator;
};

const CreatorEntry kCreators[] = {
    {"Window", {&MakeElement<Controls::Window>, nullptr}},
    {"DesktopWindow", {&CurrentDesktop, nullptr}},
    {"ContentControl", {&MakeElement<Controls::ContentControl>, nullptr}},
    {"Border", {&MakeElement<Controls::Border>, nullptr}},
    {"Grid", {&MakeElement<Controls::Grid>, &ReadGrid}},
    {"Button", {&MakeElement<Controls::Button>, nullptr}},
    {"Label", {&MakeElement<Controls::Label>, nullptr}},
    {"TextBox", {&MakeElement<Controls::TextBox>, nullptr}},
    {"TextBlock", {&MakeElement<Controls::TextBlock>, nullptr}},
    {"ProgressBar", {&MakeElement<Controls::ProgressBar>, nullptr}},
    {"RadioButton", {&MakeElement<Controls::RadioButton>, nullptr}},
    {"CheckBox", {&MakeElement<Controls::CheckBox>, nullptr}},
    {"ToggleButton", {&MakeElement<Controls::ToggleButton>, nullptr}},
    {"RepeatButton", {&MakeElement<Controls::RepeatButton>, nullptr}},
    {"ComboBox", {&MakeElement<Controls::ComboBox>, nullptr}},
    {"ListBox", {&MakeElement<Controls::ListBox>, nullptr}},
    {"StackPanel", {&MakeElement<Controls::StackPanel>, nullptr}},
    {"VirtualizingStackPanel", {&MakeElement<Controls::VirtualizingStackPanel>, nullptr}},
    {"WrapPanel", {&MakeElement<Controls::WrapPanel>, nullptr}},
    {"Popup", {&MakeElement<Controls::Popup>, nullptr}},
    {"Canvas", {&MakeElement<Controls::Canvas>, nullptr}},
    {"DockPanel", {&MakeElement<Controls::DockPanel>, nullptr}},
    {"ScrollBar", {&MakeElement<Controls::ScrollBar>, nullptr}},
    {"Slider", {&MakeElement<Controls::SliderTemplate<float>>, nullptr}},
    {"Image", {&MakeElement<Controls::Image>, nullptr}},
    {"ListBoxItem", {&MakeElement<Controls::ListBoxItem>, nullptr}},
    {"ComboBoxItem", {&MakeElement<Controls::ComboBoxItem>, nullptr}},
    {"ContentPresenter", {&MakeElement<Controls::ContentPresenter>, nullptr}},
    {"HeaderedContentControl", {&MakeElement<Controls::HeaderedContentControl>, nullptr}},
    {"TabItem", {&MakeElement<Controls::TabItem>, nullptr}},
    {"TabControl", {&MakeElement<Controls::TabControl>, nullptr}},
    {"TabPanel", {&MakeElement<Controls::TabPanel>, nullptr}},
    {"IconControl", {&MakeElement<Controls::IconControl>, &ReadIconControl}},
    {"SparkleControl", {&MakeElement<Controls::SparkleControl>, nullptr}},
    {"ScrollViewer", {&MakeElement<Controls::ScrollViewer>, nullptr}},
};

}  // namespace

void RegisterElementCreators(ElementCreators& creators) {
  for (const CreatorEntry& entry : kCreators) {
    creators.Register(entry.tag, entry.creator);
  }
  creators.gridPosition = &WriteGridPosition;
  creators.dock = &WriteDock;
}

ElementRegistration::ElementRegistration() {
  RegisterElementCreators(creators_);
  previousCreators_ = ElementCreators::Install(&creators_);
  previousFactory_ = MarkupObjectFactory::SetDefault(&factory_);
}

ElementRegistration::~ElementRegistration() {
  ElementCreators::Install(previousCreators_);
  MarkupObjectFactory::SetDefault(previousFactory_);
}

}  // namespace Tovi::Markup::Elements
