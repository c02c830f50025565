#include "Component/source/Tovi/Controls/ComboBox.h"

#include <algorithm>
#include <utility>

#include "Component/source/Tovi/Data/BindingOperations.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Exceptions.h"
#include "Component/source/Tovi/Input/ElementInputBindings.h"
#include "Component/source/Tovi/Input/GestureTexts.h"
#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi::Controls {

using Yorb::Misc::Utf8String;

namespace {

const DependencyProperty kComboIsDropDownOpen{"ComboBox.IsDropDownOpen", ComboBox::kIsDropDownOpenId, 0};
const DependencyProperty kComboPlacement{"ComboBox.Placement", ComboBox::kPlacementId,
                                         MetaInherits | MetaInheritable};
const DependencyProperty kComboText{"ComboBox.Text", ComboBox::kTextId, 0};
const DependencyProperty kComboSelectionBoxItemTemplate{"ComboBox.SelectionBoxItemTemplate",
                                                        ComboBox::kSelectionBoxItemTemplateId, 0};
const DependencyProperty kComboMaxDropDownHeight{"ComboBox.MaxDropDownHeight", ComboBox::kMaxDropDownHeightId,
                                                 0};
const DependencyProperty* const kComboBoxRecords[] = {&kComboIsDropDownOpen, &kComboPlacement, &kComboText,
                                                      &kComboSelectionBoxItemTemplate,
                                                      &kComboMaxDropDownHeight};

const DependencyPropertyInfo<ComboBox>& ComboBoxTable(DependencyPropertyInfo<ComboBox>::Getter getter,
                                                      DependencyPropertyInfo<ComboBox>::Setter setter) {
  static const DependencyPropertyInfo<ComboBox> table(kComboBoxRecords, getter, setter);
  return table;
}

// The content source of the presenter that shows the selection box.
constexpr std::string_view kComboContentSource = "Content";

struct ComboStyleName {
  const char* path;
  const char* name;
};

constexpr ComboStyleName kComboStyleNames[] = {
    {"PART_Popup", "ComboBox:Popup"},
    {"PART_EditableTextBox", "ComboBox:TextBox"},
    {"PART_DropDownButton", "ComboBox:DownButton:UncheckedButton:Frame,DownButton:CheckedButton:Frame"},
    {"PART_ListBox", "ComboBox:ListBox:Background"},
    {"PART_ListBox_HorizontalScrollBar_Background",
     "ComboBox:ListBox:HorizontalScrollBar:HorizontalBackground"},
    {"PART_ListBox_HorizontalScrollBar_DecreaseButton", "ComboBox:ListBox:HorizontalScrollBar:LeftButton"},
    {"PART_ListBox_HorizontalScrollBar_IncreaseButton", "ComboBox:ListBox:HorizontalScrollBar:RightButton"},
    {"PART_ListBox_HorizontalScrollBar_Thumb", "ComboBox:ListBox:HorizontalScrollBar:HorizontalSlidingThumb"},
    {"PART_ListBox_VerticalScrollBar_Background", "ComboBox:ListBox:VerticalScrollBar:VerticalBackground"},
    {"PART_ListBox_VerticalScrollBar_DecreaseButton", "ComboBox:ListBox:VerticalScrollBar:UpButton"},
    {"PART_ListBox_VerticalScrollBar_IncreaseButton", "ComboBox:ListBox:VerticalScrollBar:DownButton"},
    {"PART_ListBox_VerticalScrollBar_Thumb", "ComboBox:ListBox:VerticalScrollBar:VerticalSlidingThumb"},
};

// Binds `targetName` of `target` to `sourceName` of `source`; a name either
// element lacks leaves the binding unattached.
void BindByName(Data::Binding& binding, DependencyObject& target, std::string_view targetName,
                DependencyObject& source, std::string_view sourceName, Data::BindingMode mode) {
  const DependencyProperty* targetRecord = nullptr;
  const DependencyProperty* sourceRecord = nullptr;
  if (target.FindProperty(targetName, targetRecord) == nullptr || targetRecord == nullptr ||
      source.FindProperty(sourceName, sourceRecord) == nullptr || sourceRecord == nullptr) {
    return;
  }
  binding.SetMode(mode);
  binding.SetSource(&source);
  binding.SetSourceProperty(sourceRecord);
  if (Data::SetBinding(target, *targetRecord, binding, false)) {
    binding.Activate();
  }
}

Thickness ComboInnerThickness(const Control& control) {
  const Thickness border = control.GetScaledBorderThickness();
  const Thickness padding = control.GetScaledPadding();
  return Thickness{border.left + padding.left, border.top + padding.top, border.right + padding.right,
                   border.bottom + padding.bottom};
}

}  // namespace

// --- the default tree ---

ComboBoxDefaultTree::ComboBoxDefaultTree(ComboBox& comboBox) {
  using Data::BindingMode;
  textBox_.SetVerticalAlignment(VerticalAlignment::Center);
  presenter_.SetContent(&textBox_, false);

  toggle_.SetFocusableValue(false);
  DockPanel::SetDock(toggle_, Dock::Right);
  dock_.GetChildren().Add(toggle_);
  dock_.GetChildren().Add(presenter_);
  dock_.GetChildren().Add(popup_);
  dock_.SetLastChildFill(true);

  popup_.SetChild(&listBox_, false);
  popup_.SetMaxHeight(100.0f);
  popup_.SetPlacementTarget(&comboBox);
  popup_.SetStaysOpen(true);
  listBox_.SetIsTabStop(false);

  popup_.SetName(Utf8String("PART_Popup"));
  listBox_.SetName(Utf8String("PART_ListBox"));
  toggle_.SetName(Utf8String("PART_DropDownButton"));
  textBox_.SetName(Utf8String("PART_EditableTextBox"));

  BindByName(bindings_[0], textBox_, "Text", comboBox, "Text", BindingMode::kOneWay);
  BindByName(bindings_[1], comboBox, "IsDropDownOpen", toggle_, "IsChecked", BindingMode::kTwoWay);
  BindByName(bindings_[2], popup_, "IsOpen", comboBox, "IsDropDownOpen", BindingMode::kTwoWay);
  BindByName(bindings_[3], popup_, "MaxHeight", comboBox, "MaxDropDownHeight", BindingMode::kOneWay);
  BindByName(bindings_[4], listBox_, "ItemsPanel", comboBox, "ItemsPanel", BindingMode::kOneWayToSource);
  BindByName(bindings_[5], listBox_, "MaxVisibleItems", comboBox, "MaxVisibleItems", BindingMode::kOneWay);
  BindByName(bindings_[6], listBox_, "MinVisibleItems", comboBox, "MinVisibleItems", BindingMode::kOneWay);

  // Both open the drop-down from the text box, run on the combo box.
  Input::InputBindingCollection& inputs = Input::GetInputBindings(textBox_);
  if (Input::RoutedCommand* open = Input::RoutedCommands::ComboBox_OpenDropDown()) {
    inputs.AddOwned(new Input::KeyBinding(open, new Input::KeyGesture(ComboBox::kDownKey, 0), {}, &comboBox));
    inputs.AddOwned(new Input::PadBinding(
        open, new Input::PadGesture(Input::kPadLDown, Input::PadGesture::kNoStick, false, false), {},
        &comboBox));
  }
}

ComboBoxDefaultTree::~ComboBoxDefaultTree() {
  DetachBindings();
  popup_.SetPlacementTarget(nullptr);
  popup_.SetChild(nullptr, false);
  presenter_.SetContent(nullptr, false);
}

void ComboBoxDefaultTree::Install(ComboBox& comboBox) {
  auto made = std::make_unique<ControlTemplate>(&comboBox, static_cast<FrameworkElement&>(dock_));
  template_ = made.get();
  comboBox.SetTemplate(std::move(made), Local, true);
}

void ComboBoxDefaultTree::DetachBindings() {
  for (Data::Binding& binding : bindings_) {
    if (binding.GetAttachedElement() != nullptr) {
      Data::DetachBinding(&binding);
    }
  }
}

// --- the control ---

ComboBox::ComboBox()
    : isDropDownOpen_(*this, kComboIsDropDownOpen, false),
      placement_(*this, kComboPlacement, 0),
      text_(*this, kComboText, Utf8String()),
      selectionBoxItemTemplate_(*this, kComboSelectionBoxItemTemplate, nullptr),
      maxDropDownHeight_(*this, kComboMaxDropDownHeight, kAutoLength),
      mouseDownHandler_(*this, &ComboBox::OnDesktopMouseDown) {
  SetItemContainerGenerator(&generator_);
  BuildTypePath<ComboBox>("ComboBox");
  AddPropertyData(this, ComboBoxTable(&ComboBox::GetOwnValue, &ComboBox::SetOwnValue));
  SetStyleControlName(*this, Utf8String("ComboBox:Background"));
  // Every press anywhere passes here first, so one outside can close the
  // drop-down. The handler leaves the desktop when it is destroyed.
  if (InputElement* desktop = InputElement::GetDesktopRoot()) {
    desktop->AddHandler(*RoutedEvents::Get(RoutedEventId::PreviewMouseDown), mouseDownHandler_);
  }
}

ComboBox::~ComboBox() {
  if (popupPart_ != nullptr) {
    popupPart_->SetPlacementTarget(nullptr);
  }
  if (defaultTree) {
    defaultTree->DetachBindings();
  }
  SetItemsPanel(nullptr);
  SetItemContainerGenerator(nullptr);
  selectionBoxItemTemplate_.Set(nullptr, Internal, false);
  // The default tree itself goes after the control's teardown has taken
  // the template's root out of this control.
}

float ComboBox::GetEffectiveMaxDropDownHeight() const {
  const float value = GetMaxDropDownHeight();
  if (value != kAutoLength) {
    return value;
  }
  const auto* desktop = dynamic_cast<const FrameworkElement*>(InputElement::GetDesktopRoot());
  return desktop != nullptr ? desktop->GetHeight() / 3.0f : 0.0f;
}

void ComboBox::CreateDefaultTemplate() {
  if (GetTemplate() != nullptr) {
    return;
  }
  defaultTree = std::make_unique<ComboBoxDefaultTree>(*this);
  defaultTree->Install(*this);
}

void ComboBox::OnTemplateChanged(Templates::FrameworkTemplate* previous, Templates::FrameworkTemplate* next) {
  Selector::OnTemplateChanged(previous, next);
  for (const ComboStyleName& entry : kComboStyleNames) {
    SetStyleControlName(*this, Utf8String(entry.name), entry.path);
  }
  if (auto* listBox = dynamic_cast<ListBox*>(FindNameByPath("PART_ListBox", false, nullptr))) {
    SetItemsPanel(listBox->GetItemsPanel());
  }
  textBoxPart_ = dynamic_cast<TextBox*>(FindNameByPath("PART_EditableTextBox", false, nullptr));
  Popup* popup = dynamic_cast<Popup*>(FindNameByPath("PART_Popup", false, nullptr));
  if (popupPart_ != nullptr && popupPart_ != popup) {
    popupPart_->SetPlacementTarget(nullptr);
  }
  popupPart_ = popup;
  if (popupPart_ != nullptr && !IsLogicalDescendant(popupPart_)) {
    AddLogicalChild(*popupPart_);
  }
  if (defaultTree && next != defaultTree->GetTemplate()) {
    // The old root has left this control already; its tree goes with it,
    // and so does the items panel borrowed from its list box when the new
    // template brought none.
    if (GetItemsPanel() == defaultTree->GetListBox().GetItemsPanel()) {
      SetItemsPanel(nullptr);
    }
    defaultTree.reset();
  }
  ApplySelectionBoxItemTemplate();
}

void ComboBox::OnInitialized() {
  ResolveTextReference();
  Selector::OnInitialized();
}

Size ComboBox::MeasureOverride(const Size& constraint) {
  const Thickness inner = ComboInnerThickness(*this);
  const float horizontal = inner.left + inner.right;
  const float vertical = inner.top + inner.bottom;
  Templates::FrameworkTemplate* applied = GetAppliedTemplate();
  FrameworkElement* root = applied != nullptr ? applied->GetRoot() : nullptr;
  if (root == nullptr || root->GetLogicalParent() != this) {
    return Size{horizontal, vertical};
  }
  root->Measure(Size{constraint.width - horizontal, constraint.height - vertical});
  const Size desired = root->GetDesiredSize();
  return Size{desired.width + horizontal, desired.height + vertical};
}

Size ComboBox::ArrangeOverride(const Size& size) {
  const Thickness inner = ComboInnerThickness(*this);
  Templates::FrameworkTemplate* applied = GetAppliedTemplate();
  FrameworkElement* root = applied != nullptr ? applied->GetRoot() : nullptr;
  if (root != nullptr && root->GetLogicalParent() == this) {
    root->Arrange(RectTemplate<float>{inner.left, inner.top, size.width - inner.left - inner.right,
                                      size.height - inner.top - inner.bottom});
  }
  if (popupPart_ != nullptr) {
    popupPart_->Arrange(RectTemplate<float>{0.0f, 0.0f, size.width, size.height});
  }
  return size;
}

void ComboBox::OnSelectionChanged(SelectionChangedEventArgs& args) {
  Selector::OnSelectionChanged(args);
  if (args.source != static_cast<Object*>(this)) {
    return;
  }
  if (!args.addedItems.empty()) {
    const std::int32_t index = args.addedItems.front();
    if (index >= 0 && index < GetItemCount()) {
      try {
        if (auto* element = dynamic_cast<FrameworkElement*>(GetItemAt(index))) {
          SetText(element->GetCategoryName());
        }
      } catch (const Exception&) {
        // An item of another kind (an XML element) has no text to copy.
      }
    }
  }
  SetIsDropDownOpen(false);
}

void ComboBox::OnMouseLeftButtonUp(RoutedEventArgs& args) {
  Selector::OnMouseLeftButtonUp(args);
  if (IndexOfSource(args) >= 0) {
    SetIsDropDownOpen(false);
  }
}

void ComboBox::OnLostKeyboardFocus(RoutedEventArgs& args) {
  Selector::OnLostKeyboardFocus(args);
  if (!IsKeyboardFocusWithin()) {
    SetIsDropDownOpen(false);
  }
}

void ComboBox::OnExecuted(RoutedEventArgs& args) {
  Selector::OnExecuted(args);
  if (args.IsHandled()) {
    return;
  }
  auto* executed = dynamic_cast<ElementExecutedEventArgs*>(&args);
  if (executed == nullptr || executed->command == nullptr) {
    return;
  }
  const std::string_view name = executed->command->GetCommandName();
  if (name == kOpenDropDown) {
    SetIsDropDownOpen(true);
    if (popupPart_ != nullptr) {
      popupPart_->Focus();
    }
  } else if (name == kCloseDropDown) {
    SetIsDropDownOpen(false);
  } else {
    return;
  }
  args.handled = 1;
}

void ComboBox::OnDesktopMouseDown(Object* sender, RoutedEventArgs& args) {
  static_cast<void>(sender);
  if (!GetIsDropDownOpen()) {
    return;
  }
  const auto* source = dynamic_cast<const FrameworkElement*>(args.source);
  if (source == this || (source != nullptr && IsLogicalDescendant(source))) {
    return;
  }
  SetIsDropDownOpen(false);
}

void ComboBox::RaiseDropDownEvent(bool opened) {
  RoutedEventArgs event(
      RoutedEvents::Get(opened ? RoutedEventId::DropDownOpened : RoutedEventId::DropDownClosed));
  event.source = static_cast<Object*>(this);
  event.originalSource = static_cast<Object*>(this);
  InputElement::RaiseEvent(event, this);
}

void ComboBox::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  Selector::OnPropertyChanged(args);
  if (args.property == &kComboIsDropDownOpen) {
    if (GetIsDropDownOpen()) {
      if (popupPart_ != nullptr) {
        popupPart_->Focus();
      }
    } else if (textBoxPart_ != nullptr) {
      textBoxPart_->Focus();
    }
    RaiseDropDownEvent(GetIsDropDownOpen());
  } else if (args.property == &kComboText) {
    ResolveTextReference();
  } else if (args.property == &kComboSelectionBoxItemTemplate) {
    ApplySelectionBoxItemTemplate();
    ReleaseUnusedTemplates();
  }
}

bool ComboBox::ResolveTextReference() {
  const Utf8String current = GetText();
  if (resolvingText_ || current.GetByteAt(0) != '@') {
    return false;
  }
  ToviInterface* host = ToviInterface::GetInstance();
  if (host == nullptr || ToviInterface::IsHostReleased()) {
    return false;
  }
  // An answer that again begins with '@' is kept as it is: one change asks
  // the host once.
  struct ResolvingReset {
    bool& flag;
    ~ResolvingReset() { flag = false; }
  } reset{resolvingText_};
  resolvingText_ = true;
  const Utf8String answer = host->ResolveText(current, Utf8String("Text"), *this);
  if (answer.Equals(current) || !SetText(answer)) {
    return false;
  }
  InvalidateMeasure();
  InvalidateVisual();
  return true;
}

void ComboBox::ApplySelectionBoxItemTemplate() {
  if (ContentPresenter* presenter = FindContentPresenter(kComboContentSource)) {
    presenter->SetContentTemplate(GetSelectionBoxItemTemplate());
  }
}

bool ComboBox::SetSelectionBoxItemTemplateName(const Utf8String& name, ValueSource source) {
  if (name.IsEmpty()) {
    return SetSelectionBoxItemTemplate(nullptr, source);
  }
  ownedTemplates_.push_back(std::make_unique<DataTemplate>(this, name));
  return SetSelectionBoxItemTemplate(ownedTemplates_.back().get(), source);
}

void ComboBox::ReleaseUnusedTemplates() {
  DataTemplate* current = GetSelectionBoxItemTemplate();
  std::erase_if(ownedTemplates_,
                [current](const std::unique_ptr<DataTemplate>& made) { return made.get() != current; });
}

bool ComboBox::GetOwnValue(std::int32_t id, Utf8String& out) const {
  switch (id) {
    case kIsDropDownOpenId:
      isDropDownOpen_.GetText(out);
      return true;
    case kPlacementId:
      placement_.GetText(out);
      return true;
    case kTextId:
      out = GetText();
      return true;
    case kSelectionBoxItemTemplateId:
      if (const DataTemplate* chosen = GetSelectionBoxItemTemplate()) {
        out = chosen->GetResourceName();
      }
      return true;
    case kMaxDropDownHeightId:
      out = Utf8String();
      FormatLength(GetEffectiveMaxDropDownHeight(), out);
      return true;
    default:
      return false;
  }
}

bool ComboBox::SetOwnValue(std::int32_t id, const Utf8String& text, ValueSource source) {
  switch (id) {
    case kIsDropDownOpenId:
      return isDropDownOpen_.SetFromText(text, source);
    case kPlacementId:
      return placement_.SetFromText(text, source);
    case kTextId:
      return SetText(text, source);
    case kSelectionBoxItemTemplateId:
      return SetSelectionBoxItemTemplateName(text, source);
    case kMaxDropDownHeightId:
      return SetMaxDropDownHeight(ParseLength(text.GetBuffer()), source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
