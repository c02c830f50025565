#include "Component/source/Tovi/Controls/TabControl.h"

#include <vector>

#include "Component/source/Tovi/Controls/ColumnDefinition.h"
#include "Component/source/Tovi/Controls/RowDefinition.h"
#include "Component/source/Tovi/Controls/TabItem.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Exceptions.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kTabControlPlacement{
    "TabControl.TabStripPlacement", TabControl::kTabStripPlacementId, MetaAffectsMeasure | MetaInheritable};
const DependencyProperty* const kTabControlRecords[] = {&kTabControlPlacement};

const DependencyPropertyInfo<TabControl>& TabControlTable(DependencyPropertyInfo<TabControl>::Getter getter,
                                                          DependencyPropertyInfo<TabControl>::Setter setter) {
  static const DependencyPropertyInfo<TabControl> table(kTabControlRecords, getter, setter);
  return table;
}

constexpr GridLength kAutoDefinition{GridUnit::kAuto, 0.0f};
constexpr GridLength kStarDefinition{GridUnit::kStar, 1.0f};

Panel* FindItemsHostBelow(const FrameworkElement& element) {
  for (FrameworkElement* child : element.GetLogicalChildVector()) {
    if (auto* panel = dynamic_cast<Panel*>(child); panel != nullptr && panel->GetIsItemsHost()) {
      return panel;
    }
    if (Panel* found = FindItemsHostBelow(*child)) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

// --- the generator ---

bool TabControlItemContainerGenerator::TakesContainer(const UIElement* element) const {
  return dynamic_cast<const TabItem*>(element) != nullptr;
}

std::int32_t TabControlItemContainerGenerator::AddContainer(UIElement* element) {
  auto* tab = dynamic_cast<TabItem*>(element);
  if (tab == nullptr) {
    return -1;
  }
  tab->SetIsSelected(false);
  tab->SetOwningTabControl(&tabControl_);
  return ItemContainerGenerator::AddContainer(element);
}

std::int32_t TabControlItemContainerGenerator::AddContainerUnowned(UIElement* element) {
  auto* tab = dynamic_cast<TabItem*>(element);
  if (tab == nullptr) {
    return -1;
  }
  tab->SetIsSelected(false);
  return ItemContainerGenerator::AddContainerUnowned(element);
}

void TabControlItemContainerGenerator::OnContainerRemoved(UIElement* element) {
  if (auto* tab = dynamic_cast<TabItem*>(element)) {
    tab->SetOwningTabControl(nullptr);
  }
}

// --- the control ---

TabControl::TabControl()
    : placement_(*this, kTabControlPlacement, static_cast<std::uint8_t>(Dock::Top)),
      generator_(*this, selectedContentPanel) {
  BuildTypePath<TabControl>("TabControl");
  AddPropertyData(this, TabControlTable(&TabControl::GetOwnValue, &TabControl::SetOwnValue));
  SetStyleControlName(*this, Yorb::Misc::Utf8String("TabControl:Background_TabPanel"));
  SetItemContainerGenerator(&generator_);

  grid.AddRowDefinition(RowDefinition{kAutoDefinition});
  grid.AddRowDefinition(RowDefinition{});
  presenter.SetContent(&selectedContentPanel, false);
  presenter.SetContentSource(Yorb::Misc::Utf8String(kSelectedContentSource));
  grid.GetChildren().Add(tabPanel);
  tabPanel.SetIsItemsHost(true);
  grid.GetChildren().Add(presenter);
  Grid::SetRow(presenter, 1);
  SetStyleControlName(selectedContentPanel, Yorb::Misc::Utf8String("TabControl:Background_SelectedContent"));
  // The grid stays a member: the template borrows it as its root.
  SetTemplate(std::make_unique<ControlTemplate>(this, static_cast<FrameworkElement&>(grid)), Local, true);
}

TabControl::~TabControl() {
  const std::int32_t count = GetItemCount();
  for (std::int32_t index = 0; index < count; ++index) {
    if (TabItem* tab = TabAt(index)) {
      if (tab->GetBorder().GetLogicalParent() == &selectedContentPanel) {
        selectedContentPanel.GetChildren().Remove(tab->GetBorder());
      }
      // The tabs outlive this part (the strip deletes the ones it owns
      // later): none may reach back into a destroyed control.
      tab->SetOwningTabControl(nullptr);
    }
  }
  SetSelectedIndex(-1);
  SetItemsPanel(nullptr);
  SetItemContainerGenerator(nullptr);
  presenter.SetContent(nullptr, false);
}

Panel* TabControl::FindItemsHost() const {
  return FindItemsHostBelow(*this);
}

TabItem* TabControl::TabAt(std::int32_t index) const {
  if (index < 0 || index >= GetItemCount()) {
    return nullptr;
  }
  try {
    return dynamic_cast<TabItem*>(GetItemAt(index));
  } catch (const Exception&) {
    return nullptr;
  }
}

std::int32_t TabControl::FindVisibleTab(std::int32_t from, std::int32_t step) const {
  const std::int32_t count = GetItemCount();
  for (std::int32_t index = from; index >= 0 && index < count; index += step) {
    const TabItem* tab = TabAt(index);
    if (tab != nullptr && tab->GetVisibility() == Visibility::Visible) {
      return index;
    }
  }
  return -1;
}

void TabControl::OnTemplateChanged(Templates::FrameworkTemplate* previous,
                                   Templates::FrameworkTemplate* next) {
  Selector::OnTemplateChanged(previous, next);
  SetItemsPanel(FindItemsHost());
  if (next == nullptr) {
    return;
  }
  if (ContentPresenter* found = FindContentPresenter(kSelectedContentSource)) {
    found->SetContent(&selectedContentPanel, false);
  }
}

void TabControl::OnItemsChanged(const NotifyCollectionChangedEventArgs& args) {
  Selector::OnItemsChanged(args);
  if (args.action != NotifyCollectionChangedEventArgs::kAdded || GetSelectedIndex() != -1) {
    return;
  }
  // A tab added while nothing is selected is selected when it is visible.
  const std::int32_t last = GetItemCount() - 1;
  const TabItem* tab = TabAt(last);
  if (tab != nullptr && tab->GetVisibility() == Visibility::Visible) {
    SetSelectedIndex(last);
  }
}

void TabControl::OnSelectionChanged(SelectionChangedEventArgs& args) {
  Selector::OnSelectionChanged(args);
  if (args.source != static_cast<Object*>(this)) {
    return;
  }
  // A missing item is skipped (TabAt answers null for it).
  for (const std::int32_t index : args.removedItems) {
    if (TabItem* tab = TabAt(index)) {
      tab->SetIsSelected(false, Local, false);
      tab->GetBorder().SetVisibility(Visibility::Hidden, Local);
    }
  }
  for (const std::int32_t index : args.addedItems) {
    TabItem* tab = TabAt(index);
    if (tab == nullptr) {
      continue;
    }
    tab->SetIsSelected(true, Local, false);
    TabItemBorder& border = tab->GetBorder();
    if (border.GetLogicalParent() != &selectedContentPanel) {
      if (auto* parent = dynamic_cast<Panel*>(border.GetLogicalParent())) {
        parent->GetChildren().Remove(border);
      }
      selectedContentPanel.GetChildren().Add(border);
    }
    border.SetVisibility(Visibility::Visible, Local);
    tab->Focus();
  }
}

void TabControl::OnExecuted(RoutedEventArgs& args) {
  Selector::OnExecuted(args);
  if (args.IsHandled()) {
    return;
  }
  auto* executed = dynamic_cast<ElementExecutedEventArgs*>(&args);
  if (executed == nullptr || executed->command == nullptr) {
    return;
  }
  const std::string_view name = executed->command->GetCommandName();
  std::int32_t step = 0;
  if (name == kNextTabItem) {
    step = 1;
  } else if (name == kPreviousTabItem) {
    step = -1;
  } else {
    return;
  }
  if (const std::int32_t found = FindVisibleTab(GetSelectedIndex() + step, step); found >= 0) {
    SetSelectedIndex(found);
  }
  // Handled whether or not a tab was found.
  args.handled = 1;
}

void TabControl::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  Selector::OnPropertyChanged(args);
  if (args.property == &kTabControlPlacement) {
    PlaceStrip();
  }
}

void TabControl::PlaceStrip() {
  grid.ClearRowDefinitions();
  grid.ClearColumnDefinitions();
  Panel* host = FindItemsHost();
  struct Cell {
    std::int32_t row;
    std::int32_t column;
  };
  Cell content{0, 0};
  Cell strip{0, 0};
  switch (GetTabStripPlacement()) {
    case Dock::Left:
      grid.AddColumnDefinition(ColumnDefinition{kAutoDefinition});
      grid.AddColumnDefinition(ColumnDefinition{kStarDefinition});
      content = {0, 1};
      strip = {0, 0};
      break;
    case Dock::Top:
      grid.AddRowDefinition(RowDefinition{kAutoDefinition});
      grid.AddRowDefinition(RowDefinition{kStarDefinition});
      content = {1, 0};
      strip = {0, 0};
      break;
    case Dock::Right:
      grid.AddColumnDefinition(ColumnDefinition{kStarDefinition});
      grid.AddColumnDefinition(ColumnDefinition{kAutoDefinition});
      content = {0, 0};
      strip = {0, 1};
      break;
    case Dock::Bottom:
      grid.AddRowDefinition(RowDefinition{kStarDefinition});
      grid.AddRowDefinition(RowDefinition{kAutoDefinition});
      content = {0, 0};
      strip = {1, 0};
      break;
  }
  Grid::SetRow(presenter, content.row);
  Grid::SetColumn(presenter, content.column);
  if (host != nullptr) {
    Grid::SetRow(*host, strip.row);
    Grid::SetColumn(*host, strip.column);
  }
}

bool TabControl::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kTabStripPlacementId) {
    return false;
  }
  placement_.GetText(out);
  return true;
}

bool TabControl::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  if (id != kTabStripPlacementId) {
    return false;
  }
  return placement_.SetFromText(text, source);
}

}  // namespace Tovi::Controls
