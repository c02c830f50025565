#include "Component/source/Tovi/Controls/Selector.h"

#include <algorithm>

#include "Component/source/Tovi/Controls/ControlsThreadState.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Exceptions.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/XmlData/LiveXmlDocuments.h"
#include "Component/source/Xml/DOM_Node.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kSelectedIndex{"Selector.SelectedIndex", Selector::kSelectedIndexId, 0};
const DependencyProperty kSelectedItem{"Selector.SelectedItem", Selector::kSelectedItemId, 0};
const DependencyProperty kMouseEnteredIndex{"Selector.MouseEnteredIndex", Selector::kMouseEnteredIndexId, 0};
const DependencyProperty kAnchoredIndex{"Selector.AnchoredIndex", Selector::kAnchoredIndexId, 0};
const DependencyProperty* const kSelectorRecords[] = {&kSelectedIndex, &kSelectedItem, &kMouseEnteredIndex,
                                                      &kAnchoredIndex};

const DependencyPropertyInfo<Selector>& SelectorTable(DependencyPropertyInfo<Selector>::Getter getter,
                                                      DependencyPropertyInfo<Selector>::Setter setter) {
  static const DependencyPropertyInfo<Selector> table(kSelectorRecords, getter, setter);
  return table;
}

constexpr std::string_view kOperate = "ApplicationCommands.Operate";
constexpr std::string_view kSelectIndexCommand = "Selector.SelectIndex";

// The integer a command's parameter holds: a routed command's typed
// parameter, else its text read as a parameter. False when it holds none.
bool ParameterInteger(const ElementCommand& command, std::int32_t& out) {
  Input::CommandParameter parameter;
  if (const auto* routed = dynamic_cast<const Input::RoutedElementCommand*>(&command)) {
    parameter = routed->GetParameter();
  } else {
    parameter.Parse(command.GetParameterText().GetBuffer());
  }
  if (parameter.kind < Input::CommandParameter::kKindOneInteger ||
      parameter.kind > Input::CommandParameter::kKindThreeIntegers) {
    return false;
  }
  out = parameter.value1;
  return true;
}

// Whether `node` is `root` or lies in its tree.
bool Within(const Component::Xml::DOM_Node* node, const Component::Xml::DOM_Node& root) {
  for (; node != nullptr; node = node->GetParent()) {
    if (node == &root) {
      return true;
    }
  }
  return false;
}

}  // namespace

// What the selection's steps ask of the selector.
class Selector::Items final : public SelectionState::Items {
 public:
  explicit Items(Selector& selector) : selector_(selector) {}

  std::int32_t GetSelectionItemCount() const override { return selector_.GetItemCount(); }
  void WriteSelectedItem(std::int32_t index) override { selector_.WriteSelectedItemAt(index); }
  void ShowItemSelected(std::int32_t index, bool selected) override {
    selector_.SetItemSelected(index, selected);
  }
  void RaiseSelectionChanged(const std::vector<std::int32_t>& added,
                             const std::vector<std::int32_t>& removed) override {
    SelectionChangedEventArgs args(RoutedEvents::Get(RoutedEventId::SelectionChanged));
    args.addedItems = added;
    args.removedItems = removed;
    args.source = static_cast<Object*>(&selector_);
    args.originalSource = static_cast<Object*>(&selector_);
    InputElement::RaiseEvent(args, &selector_);
  }

 private:
  Selector& selector_;
};

Selector::Selector()
    : selectedIndex_(*this, kSelectedIndex, SelectionState::kNone),
      selectedItem_(*this, kSelectedItem, nullptr),
      mouseEnteredIndex_(*this, kMouseEnteredIndex, SelectionState::kNone),
      anchoredIndex_(*this, kAnchoredIndex, SelectionState::kNone) {
  BuildTypePath<Selector>("Selector");
  AddPropertyData(this, SelectorTable(&Selector::GetOwnValue, &Selector::SetOwnValue));
  if (ControlsThreadState* state = ControlsThreadState::Find(true)) {
    state->selectors.push_back(this);
  }
}

Selector::~Selector() {
  if (ControlsThreadState* state = ControlsThreadState::Find(false)) {
    std::erase(state->selectors, this);
    std::erase_if(state->selectorItems, [this](const auto& entry) { return entry.second == this; });
  }
}

UIElement* Selector::GetSelectedContainer() const {
  return selectedIsXml_ ? nullptr : static_cast<UIElement*>(selectedItem_.Get());
}

Component::Xml::DOM_Element* Selector::GetSelectedXmlItem() const {
  return selectedIsXml_ ? static_cast<Component::Xml::DOM_Element*>(selectedItem_.Get()) : nullptr;
}

bool Selector::SetSelectedContainer(UIElement* item, ValueSource source, bool notify) {
  return WriteSelectedItem(item, false, source, notify);
}

bool Selector::SetSelectedXmlItem(Component::Xml::DOM_Element* item, ValueSource source, bool notify) {
  return WriteSelectedItem(item, item != nullptr, source, notify);
}

bool Selector::WriteSelectedItem(void* item, bool xml, ValueSource source, bool notify) {
  // The kind goes first: the change's handling reads it.
  const bool previousKind = selectedIsXml_;
  if (item != selectedItem_.Get()) {
    selectedIsXml_ = xml;
  }
  const bool written = selectedItem_.Set(item, source, notify);
  if (!written) {
    selectedIsXml_ = previousKind;
  }
  return written;
}

void Selector::SelectIndex(std::int32_t index) {
  Items items(*this);
  selection_.SelectIndex(items, index);
}

void Selector::WriteSelectedItemAt(std::int32_t index) {
  if (index < 0) {
    WriteSelectedItem(nullptr, false, Local, true);
    return;
  }
  if (GetItemsSource() == nullptr) {
    WriteSelectedItem(GetItemAt(index), false, Local, true);
    return;
  }
  // A node of the source that is no element (a text between elements) is
  // no item: nothing is selected for it rather than the write throwing out
  // of the selection.
  Component::Xml::DOM_Element* element = nullptr;
  try {
    element = GetXmlItem(index);
  } catch (const InvalidOperationException&) {
    element = nullptr;
  }
  WriteSelectedItem(element, element != nullptr, Local, true);
}

void Selector::SetIsSelected(UIElement& element, bool selected) {
  if (Selector* selector = SelectorFromItem(&element)) {
    selector->SetSelectedContainer(selected ? &element : nullptr, Local, true);
  }
}

std::int32_t Selector::IndexOfSource(const RoutedEventArgs& args) const {
  return IndexOf(dynamic_cast<UIElement*>(args.source));
}

Selector* Selector::SelectorFromItem(const void* item) {
  ControlsThreadState* state = ControlsThreadState::Find(false);
  if (state == nullptr) {
    return nullptr;
  }
  const auto found = state->selectorItems.find(item);
  return found != state->selectorItems.end() ? found->second : nullptr;
}

void Selector::ClearItem(const void* item) {
  ControlsThreadState* state = ControlsThreadState::Find(false);
  if (state == nullptr || item == nullptr) {
    return;
  }
  state->selectorItems.erase(item);
  for (Selector* selector : state->selectors) {
    if (selector->GetSelectedItem() == item) {
      selector->ForgetSelectedItem();
    }
  }
}

void Selector::ForgetXmlNode(const Component::Xml::DOM_Node& node) {
  ControlsThreadState* state = ControlsThreadState::Find(false);
  if (state == nullptr) {
    return;
  }
  if (node.GetNodeType() != Component::Xml::DOM_Node::kDocumentNode) {
    ClearItem(&node);
    return;
  }
  // A document released in one step tells only itself.
  state->selectorItems.erase(&node);
  for (Selector* selector : state->selectors) {
    if (Within(selector->GetSelectedXmlItem(), node)) {
      selector->ForgetSelectedItem();
    }
  }
}

void Selector::ForgetSelectedItem() {
  // Quietly: the item is being destroyed, and its index (kept) says what
  // was selected until the items change.
  selectedItem_.Set(nullptr, Local, false);
  selectedIsXml_ = false;
}

void Selector::OnSelectionChanged(SelectionChangedEventArgs& args) {
  static_cast<void>(args);
}

void Selector::OnItemsChanged(const NotifyCollectionChangedEventArgs& args) {
  ControlsThreadState* state = ControlsThreadState::Find(true);
  const std::span<UIElement* const> items = args.changedElements;
  switch (args.action) {
    case NotifyCollectionChangedEventArgs::kAboutToBeRemoved: {
      const std::int32_t now = SelectionState::IndexAfterRemoval(GetSelectedIndex(), args.index);
      if (now != GetSelectedIndex()) {
        SetSelectedIndex(now, Local, true);
      }
      break;
    }
    case NotifyCollectionChangedEventArgs::kAdded:
      for (UIElement* item : items) {
        state->selectorItems[item] = this;
      }
      if (selection_.TakesEffect(GetSelectedIndex(), GetItemCount())) {
        SelectIndex(GetSelectedIndex());
      }
      break;
    case NotifyCollectionChangedEventArgs::kRemoved:
      for (UIElement* item : items) {
        state->selectorItems.erase(item);
      }
      break;
    default:
      break;
  }
  ItemsControl::OnItemsChanged(args);
}

void Selector::InvokeEvent(RoutedEventArgs& args) {
  if (args.routedEvent == RoutedEvents::Get(RoutedEventId::SelectionChanged)) {
    if (auto* changed = dynamic_cast<SelectionChangedEventArgs*>(&args)) {
      OnSelectionChanged(*changed);
    }
  }
  ItemsControl::InvokeEvent(args);
}

void Selector::OnPreviewMouseLeftButtonUp(RoutedEventArgs& args) {
  ItemsControl::OnPreviewMouseLeftButtonUp(args);
  if (args.IsHandled()) {
    return;
  }
  if (const std::int32_t index = IndexOfSource(args); index >= 0) {
    SetSelectedIndex(index, Local, true);
  }
}

void Selector::OnExecuted(RoutedEventArgs& args) {
  ItemsControl::OnExecuted(args);
  auto* executed = dynamic_cast<ElementExecutedEventArgs*>(&args);
  if (executed == nullptr || executed->command == nullptr) {
    return;
  }
  const std::string_view name = executed->command->GetCommandName();
  if (name == kOperate) {
    if (const std::int32_t index = IndexOfSource(args); index >= 0) {
      SetSelectedIndex(index, Local, true);
    }
  } else if (name == kSelectIndexCommand) {
    std::int32_t index = 0;
    if (ParameterInteger(*executed->command, index)) {
      SetSelectedIndex(index, Local, true);
    }
  }
}

void Selector::OnMouseEnter(RoutedEventArgs& args) {
  ItemsControl::OnMouseEnter(args);
  if (!args.IsHandled()) {
    mouseEnteredIndex_.Set(IndexOfSource(args), Inherited, true);
  }
}

void Selector::OnMouseLeave(RoutedEventArgs& args) {
  ItemsControl::OnMouseLeave(args);
  mouseEnteredIndex_.Set(IndexOfSource(args), Inherited, true);
}

void Selector::OnGotAnchor(RoutedEventArgs& args) {
  ItemsControl::OnGotAnchor(args);
  if (!args.IsHandled()) {
    anchoredIndex_.Set(IndexOfSource(args), Inherited, true);
  }
}

void Selector::OnLostAnchor(RoutedEventArgs& args) {
  ItemsControl::OnLostAnchor(args);
  if (!args.IsHandled() && !QueryIsAnchorWithin()) {
    anchoredIndex_.Set(SelectionState::kNone, Inherited, true);
  }
}

void Selector::RaiseItemEvent(RoutedEventId id) {
  RoutedEventArgs event(RoutedEvents::Get(id));
  event.source = static_cast<Object*>(this);
  event.originalSource = static_cast<Object*>(this);
  InputElement::RaiseEvent(event, this);
}

void Selector::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  ItemsControl::OnPropertyChanged(args);
  if (args.property == &kSelectedIndex) {
    if (GetItemsPanel() != nullptr) {
      SelectIndex(GetSelectedIndex());
    }
  } else if (args.property == &kSelectedItem) {
    const std::int32_t index =
        selectedIsXml_ ? IndexOfXmlElement(GetSelectedXmlItem()) : IndexOf(GetSelectedContainer());
    SetSelectedIndex(index, Local, true);
  } else if (args.property == &kMouseEnteredIndex) {
    RaiseItemEvent(RoutedEventId::MouseEnteredItem);
  } else if (args.property == &kAnchoredIndex) {
    RaiseItemEvent(RoutedEventId::AnchoredItem);
  }
}

bool Selector::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kSelectedIndexId:
      selectedIndex_.GetText(out);
      return true;
    case kSelectedItemId:
      selectedItem_.GetText(out);
      return true;
    case kMouseEnteredIndexId:
      mouseEnteredIndex_.GetText(out);
      return true;
    case kAnchoredIndexId:
      anchoredIndex_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool Selector::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kSelectedIndexId:
      return selectedIndex_.SetFromText(text, source);
    case kSelectedItemId: {
      // Only what is alive may be named: a registered toolkit object, else
      // an element of a listed XML document; any other text selects none.
      if (text.GetByteLength() == 0) {
        return WriteSelectedItem(nullptr, false, source, true);
      }
      if (UIElement* element = ObjectFromTextAs<UIElement>(text.GetBuffer())) {
        return WriteSelectedItem(element, false, source, true);
      }
      Component::Xml::DOM_Element* element = XmlData::ParseXmlElement(text.GetBuffer());
      return WriteSelectedItem(element, element != nullptr, source, true);
    }
    case kMouseEnteredIndexId:
      return mouseEnteredIndex_.SetFromText(text, source);
    case kAnchoredIndexId:
      return anchoredIndex_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls
