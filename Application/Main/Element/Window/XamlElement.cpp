#include "Application/Main/Element/Window/XamlElement.h"

#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/ButtonBase.h"
#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Controls/DockPanel.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/ListBox.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Controls/RadioButton.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Controls/ToggleButton.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/Exceptions.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Application::Main::Element::Window {

namespace {

using Tovi::FrameworkElement;
using WindowControl = Tovi::Controls::Window;

// Alignments and resize modes past their enumeration's values are refused.
constexpr std::uint8_t kAlignmentCount = 4;
constexpr std::uint8_t kResizeModeCount = 2;

}  // namespace

XamlElement::XamlElement(std::uint32_t id, Scene::SceneModuleInterface* sender,
                         TalmereElementContainer* container, ScriptClient* scripts)
    : TalmereElement(id, sender, container, scripts) {}

XamlElement::~XamlElement() {
  form_.reset();
  created_.clear();
  eventNames_.clear();
}

template <class T>
T* XamlElement::Find(const Text& name) const {
  if (form_ == nullptr) return nullptr;
  T* out = nullptr;
  form_->FindName(name, out);
  return out;
}

std::int32_t XamlElement::LoadForm(const Text& path) {
  SetForm(Tovi::Markup::XamlReader::LoadFromFile(path));
  return 0;
}

void XamlElement::SetForm(std::unique_ptr<Tovi::Markup::XamlControlContainer> form) {
  if (form.get() == form_.get()) {
    static_cast<void>(form.release());
    return;
  }
  eventNames_.clear();
  form_ = std::move(form);
}

template <class Control>
std::int32_t XamlElement::Create(const Text& name) {
  if (form_ == nullptr) form_ = std::make_unique<Tovi::Markup::XamlControlContainer>();
  auto control = std::make_unique<Control>();
  form_->ReplaceName(name, control.get());
  created_.push_back(std::move(control));
  return 0;
}

std::int32_t XamlElement::CreateLabel(const Text& name) {
  return Create<Tovi::Controls::Label>(name);
}

std::int32_t XamlElement::CreateButton(const Text& name) {
  return Create<Tovi::Controls::Button>(name);
}

std::int32_t XamlElement::CreateRadioButton(const Text& name) {
  return Create<Tovi::Controls::RadioButton>(name);
}

std::int32_t XamlElement::SetMargin(const Text& name, float left, float top, float right, float bottom) {
  FrameworkElement* element = Find<FrameworkElement>(name);
  if (element == nullptr) return kMissing;
  element->SetMargin(Tovi::Thickness{left, top, right, bottom});
  return 0;
}

#define CORVANE_XAML_SIZE(Property)                                        \
  std::int32_t XamlElement::Set##Property(const Text& name, float value) { \
    FrameworkElement* element = Find<FrameworkElement>(name);              \
    if (element == nullptr) return kMissing;                               \
    element->Set##Property(value);                                         \
    return 0;                                                              \
  }                                                                        \
  float XamlElement::Get##Property(const Text& name) const {               \
    const FrameworkElement* element = Find<FrameworkElement>(name);        \
    return element != nullptr ? element->Get##Property() : kMissingValue;  \
  }
CORVANE_XAML_SIZE(Width)
CORVANE_XAML_SIZE(Height)
CORVANE_XAML_SIZE(MinWidth)
CORVANE_XAML_SIZE(MinHeight)
CORVANE_XAML_SIZE(MaxWidth)
CORVANE_XAML_SIZE(MaxHeight)
#undef CORVANE_XAML_SIZE

float XamlElement::GetActualWidth(const Text& name) const {
  const FrameworkElement* element = Find<FrameworkElement>(name);
  return element != nullptr ? element->GetActualWidth() : kMissingValue;
}

float XamlElement::GetActualHeight(const Text& name) const {
  const FrameworkElement* element = Find<FrameworkElement>(name);
  return element != nullptr ? element->GetActualHeight() : kMissingValue;
}

std::int32_t XamlElement::SetHorizontalAlignment(const Text& name, std::uint8_t value) {
  FrameworkElement* element = Find<FrameworkElement>(name);
  if (element == nullptr || value >= kAlignmentCount) return kMissing;
  element->SetHorizontalAlignment(static_cast<Tovi::HorizontalAlignment>(value));
  return 0;
}

std::int32_t XamlElement::SetVerticalAlignment(const Text& name, std::uint8_t value) {
  FrameworkElement* element = Find<FrameworkElement>(name);
  if (element == nullptr || value >= kAlignmentCount) return kMissing;
  element->SetVerticalAlignment(static_cast<Tovi::VerticalAlignment>(value));
  return 0;
}

std::int32_t XamlElement::GetHorizontalAlignment(const Text& name) const {
  const FrameworkElement* element = Find<FrameworkElement>(name);
  return element != nullptr ? static_cast<std::int32_t>(element->GetHorizontalAlignment()) : kMissing;
}

std::int32_t XamlElement::GetVerticalAlignment(const Text& name) const {
  const FrameworkElement* element = Find<FrameworkElement>(name);
  return element != nullptr ? static_cast<std::int32_t>(element->GetVerticalAlignment()) : kMissing;
}

float XamlElement::GetScreenX(const Text& name) const {
  const FrameworkElement* element = Find<FrameworkElement>(name);
  if (element == nullptr) return kMissingValue;
  float sum = 0.0f;
  for (const Tovi::Media::Visual* visual = element; visual != nullptr; visual = visual->GetVisualParent())
    sum += visual->GetVisualOffset().x;
  return sum;
}

float XamlElement::GetScreenY(const Text& name) const {
  const FrameworkElement* element = Find<FrameworkElement>(name);
  if (element == nullptr) return kMissingValue;
  float sum = 0.0f;
  for (const Tovi::Media::Visual* visual = element; visual != nullptr; visual = visual->GetVisualParent())
    sum += visual->GetVisualOffset().y;
  return sum;
}

std::int32_t XamlElement::SetGridColumn(const Text& name, std::int32_t value) {
  FrameworkElement* element = Find<FrameworkElement>(name);
  if (element == nullptr) return kMissing;
  Tovi::Controls::Grid::SetColumn(*element, value);
  return 0;
}

std::int32_t XamlElement::SetGridRow(const Text& name, std::int32_t value) {
  FrameworkElement* element = Find<FrameworkElement>(name);
  if (element == nullptr) return kMissing;
  Tovi::Controls::Grid::SetRow(*element, value);
  return 0;
}

std::int32_t XamlElement::SetWindowContent(const Text& name, const Text& text) {
  WindowControl* window = Find<WindowControl>(name);
  if (window == nullptr) return kMissing;
  window->SetContentText(text);
  return 0;
}

std::int32_t XamlElement::ShowWindow(const Text& name) {
  WindowControl* window = Find<WindowControl>(name);
  if (window == nullptr) return kMissing;
  window->Show();
  return 0;
}

std::int32_t XamlElement::HideWindow(const Text& name) {
  WindowControl* window = Find<WindowControl>(name);
  if (window == nullptr) return kMissing;
  window->Hide();
  return 0;
}

std::int32_t XamlElement::CloseWindow(const Text& name) {
  WindowControl* window = Find<WindowControl>(name);
  if (window == nullptr) return kMissing;
  window->Close();
  return 0;
}

std::int32_t XamlElement::IsWindowActive(const Text& name) const {
  const WindowControl* window = Find<WindowControl>(name);
  return window != nullptr ? (window->GetIsActive() ? 1 : 0) : kMissing;
}

std::int32_t XamlElement::SetWindowLeft(const Text& name, float value) {
  WindowControl* window = Find<WindowControl>(name);
  if (window == nullptr) return kMissing;
  window->SetLeft(value);
  return 0;
}

std::int32_t XamlElement::SetWindowTop(const Text& name, float value) {
  WindowControl* window = Find<WindowControl>(name);
  if (window == nullptr) return kMissing;
  window->SetTop(value);
  return 0;
}

float XamlElement::GetWindowLeft(const Text& name) const {
  const WindowControl* window = Find<WindowControl>(name);
  return window != nullptr ? window->GetLeft() : kMissingValue;
}

float XamlElement::GetWindowTop(const Text& name) const {
  const WindowControl* window = Find<WindowControl>(name);
  return window != nullptr ? window->GetTop() : kMissingValue;
}

std::int32_t XamlElement::SetWindowResizeMode(const Text& name, std::uint8_t value) {
  WindowControl* window = Find<WindowControl>(name);
  if (window == nullptr || value >= kResizeModeCount) return kMissing;
  window->SetResizeMode(static_cast<Tovi::ResizeMode>(value));
  return 0;
}

std::int32_t XamlElement::GetWindowResizeMode(const Text& name) const {
  const WindowControl* window = Find<WindowControl>(name);
  return window != nullptr ? static_cast<std::int32_t>(window->GetResizeMode()) : kMissing;
}

std::int32_t XamlElement::SetLabelText(const Text& name, const Text& text) {
  Tovi::Controls::Label* label = Find<Tovi::Controls::Label>(name);
  if (label == nullptr) return kMissing;
  label->SetContentText(text);
  return 0;
}

std::int32_t XamlElement::SetButtonText(const Text& name, const Text& text) {
  Tovi::Controls::ButtonBase* button = Find<Tovi::Controls::ButtonBase>(name);
  if (button == nullptr) return kMissing;
  button->SetContentText(text);
  return 0;
}

std::int32_t XamlElement::SetTextBoxReadOnly(const Text& name, bool value) {
  Tovi::Controls::TextBox* box = Find<Tovi::Controls::TextBox>(name);
  if (box == nullptr) return kMissing;
  box->SetIsReadOnly(value);
  return 0;
}

std::int32_t XamlElement::SetTextBoxAcceptsReturn(const Text& name, bool value) {
  Tovi::Controls::TextBox* box = Find<Tovi::Controls::TextBox>(name);
  if (box == nullptr) return kMissing;
  box->SetAcceptsReturn(value);
  return 0;
}

std::int32_t XamlElement::SetTextBoxText(const Text& name, const Text& text) {
  Tovi::Controls::TextBox* box = Find<Tovi::Controls::TextBox>(name);
  if (box == nullptr) return kMissing;
  box->SetText(text);
  return 0;
}

std::int32_t XamlElement::GetTextBoxText(const Text& name, Text& out) const {
  const Tovi::Controls::TextBox* box = Find<Tovi::Controls::TextBox>(name);
  if (box == nullptr) return kMissing;
  out = box->GetText();
  return 0;
}

std::int32_t XamlElement::AppendTextBoxText(const Text& name, const Text& text) {
  if (Tovi::Controls::TextBox* box = Find<Tovi::Controls::TextBox>(name)) {
    // The caret to the end, then the text inserted there.
    box->AppendText(text);
  }
  return 0;
}

std::int32_t XamlElement::SetChecked(const Text& name, bool value) {
  Tovi::Controls::ToggleButton* box = Find<Tovi::Controls::ToggleButton>(name);
  if (box == nullptr) return kMissing;
  box->SetIsChecked(value);
  return 0;
}

std::int32_t XamlElement::IsChecked(const Text& name) const {
  const Tovi::Controls::ToggleButton* box = Find<Tovi::Controls::ToggleButton>(name);
  return box != nullptr ? (box->GetIsChecked() ? 1 : 0) : kMissing;
}

std::int32_t XamlElement::GetCheckedChildIndex(const Text& name) const {
  const FrameworkElement* element = Find<FrameworkElement>(name);
  if (element == nullptr) return kMissing;
  for (int index = 0; index < element->GetVisualChildrenCount(); ++index) {
    const auto* toggle = dynamic_cast<const Tovi::Controls::ToggleButton*>(element->GetVisualChild(index));
    if (toggle != nullptr && toggle->GetIsChecked()) return index;
  }
  return kMissing;
}

std::int32_t XamlElement::SetStyle(const Text& name, const Text& style) {
  FrameworkElement* element = Find<FrameworkElement>(name);
  if (element == nullptr) return kMissing;
  element->SetToviStyle(style);
  return 0;
}

std::int32_t XamlElement::SetForeground(const Text& name, const Tovi::Media::Color& colour) {
  auto* control = Find<Tovi::Controls::ContentControl>(name);
  if (control == nullptr) return kMissing;
  control->SetForeground(colour);
  return 0;
}

std::int32_t XamlElement::SetFontEdgeColor(const Text& name, const Tovi::Media::Color& colour) {
  auto* control = Find<Tovi::Controls::ContentControl>(name);
  if (control == nullptr) return kMissing;
  control->SetFontEdgeColor(colour);
  return 0;
}

std::int32_t XamlElement::SetDock(const Text& name, std::uint8_t value) {
  FrameworkElement* element = Find<FrameworkElement>(name);
  if (element == nullptr || value > static_cast<std::uint8_t>(Tovi::Controls::Dock::Bottom)) return kMissing;
  Tovi::Controls::DockPanel::SetDock(*element, static_cast<Tovi::Controls::Dock>(value));
  return 0;
}

std::int32_t XamlElement::AddListBoxItem(const Text& list, const Text& element) {
  auto* box = Find<Tovi::Controls::ListBox>(list);
  if (box == nullptr) return kMissing;
  FrameworkElement* item = Find<FrameworkElement>(element);
  // The list box refuses (throws for) an element that has a parent already:
  // answered as a missing element instead.
  if (item == nullptr || item->GetLogicalParent() != nullptr) return kSecondMissing;
  try {
    return box->AddItem(item) >= 0 ? 0 : kMissing;
  } catch (const Tovi::InvalidOperationException&) {
    return kSecondMissing;
  }
}

std::int32_t XamlElement::RegisterEvent(ControlEvent kind, const Text& name) {
  FrameworkElement* control =
      kind == ControlEvent::kClick ? Find<Tovi::Controls::Button>(name) : Find<FrameworkElement>(name);
  if (control == nullptr) return kMissing;
  Tovi::Delegate* handler = nullptr;
  Tovi::RoutedEventId event = Tovi::RoutedEventId::KeyDown;
  switch (kind) {
    case ControlEvent::kKey:
      if (keyHandler_ == nullptr) keyHandler_.reset(Tovi::MakeHandler(*this, &XamlElement::OnKeyEvent));
      handler = keyHandler_.get();
      break;
    case ControlEvent::kMouse:
      if (mouseHandler_ == nullptr) mouseHandler_.reset(Tovi::MakeHandler(*this, &XamlElement::OnMouseEvent));
      handler = mouseHandler_.get();
      event = Tovi::RoutedEventId::MouseDown;
      break;
    case ControlEvent::kPad:
      if (padHandler_ == nullptr) padHandler_.reset(Tovi::MakeHandler(*this, &XamlElement::OnPadEvent));
      handler = padHandler_.get();
      event = Tovi::RoutedEventId::PadChange;
      break;
    case ControlEvent::kClick:
      if (clickHandler_ == nullptr) clickHandler_.reset(Tovi::MakeHandler(*this, &XamlElement::OnClickEvent));
      handler = clickHandler_.get();
      event = Tovi::RoutedEventId::Click;
      break;
  }
  const Tovi::RoutedEvent* routed = Tovi::RoutedEvents::Get(event);
  if (routed == nullptr) return kMissing;
  control->AddHandler(*routed, *handler);
  SetEventName(control, name);
  return 0;
}

void XamlElement::HandleControlEvent(ControlEvent kind, Tovi::Object* sender) {
  Text name;
  GetEventName(dynamic_cast<const FrameworkElement*>(sender), name);
  OnControlEvent(kind, name);
}

void XamlElement::OnKeyEvent(Tovi::Object* sender, Tovi::KeyEventArgs& /*args*/) {
  HandleControlEvent(ControlEvent::kKey, sender);
}

void XamlElement::OnMouseEvent(Tovi::Object* sender, Tovi::MouseButtonEventArgs& /*args*/) {
  HandleControlEvent(ControlEvent::kMouse, sender);
}

void XamlElement::OnPadEvent(Tovi::Object* sender, Tovi::PadEventArgs& /*args*/) {
  HandleControlEvent(ControlEvent::kPad, sender);
}

void XamlElement::OnClickEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& /*args*/) {
  HandleControlEvent(ControlEvent::kClick, sender);
}

std::int32_t XamlElement::AddToPanel(const Text& panel, const Text& element) {
  Tovi::Controls::Panel* target = Find<Tovi::Controls::Panel>(panel);
  if (target == nullptr) return kMissing;
  FrameworkElement* child = Find<FrameworkElement>(element);
  if (child == nullptr) return kSecondMissing;
  target->GetChildren().Add(*child);
  return 0;
}

std::int32_t XamlElement::AddToGrid(const Text& grid, const Text& element) {
  Tovi::Controls::Grid* target = Find<Tovi::Controls::Grid>(grid);
  if (target == nullptr) return kMissing;
  FrameworkElement* child = Find<FrameworkElement>(element);
  if (child == nullptr) return kSecondMissing;
  target->GetChildren().Add(*child);
  return 0;
}

std::int32_t XamlElement::GetEventName(const Tovi::FrameworkElement* element, Text& out) const {
  const auto found = eventNames_.find(element);
  out = found != eventNames_.end() ? found->second : Text();
  return 0;
}

void XamlElement::SetEventName(const Tovi::FrameworkElement* element, const Text& name) {
  eventNames_[element] = name;
}

}  // namespace Application::Main::Element::Window
