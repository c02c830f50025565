#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/Controls/DockPanel.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Controls/ItemContainerGenerator.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Controls/Selector.h"
#include "Component/source/Tovi/Controls/TabPanel.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Controls {

class TabControl;

// Where a tab control shows the selected tab's content presenter. It
// reports no children in the object tree (each presenter's object-tree
// parent is its tab item) while laying out and drawing them as any panel.
class SelectedContentPanel final : public Panel {
 public:
  SelectedContentPanel() = default;
  int GetChildrenCount() const override { return 0; }
};

// The tab control's generator: it takes tab items only (-1 for any other
// element), each unselected, and makes the tab control the owner of the
// ones it adds as owned containers; a removed tab loses its owner.
class TabControlItemContainerGenerator final : public ItemContainerGenerator {
 public:
  TabControlItemContainerGenerator(TabControl& tabControl, SelectedContentPanel& contentPanel)
      : tabControl_(tabControl), contentPanel_(contentPanel) {}

  // Only tab items.
  bool TakesContainer(const UIElement* element) const override;
  std::int32_t AddContainer(UIElement* element) override;
  std::int32_t AddContainerUnowned(UIElement* element) override;
  void OnContainerRemoved(UIElement* element) override;

  SelectedContentPanel& GetContentPanel() const { return contentPanel_; }

 private:
  TabControl& tabControl_;
  SelectedContentPanel& contentPanel_;
};

// A tab control's own parts: the default tree's grid holding the strip and
// the presenter of the selected content (whose content is the selected-
// content panel). Built before the selector part, so they outlive it. The
// grid is declared first so that it goes last: a grid going first releases
// its whole visual subtree, and the strip would lose the tabs it owns
// (and delete) before its own end.
struct TabControlParts {
  Grid grid;
  TabPanel tabPanel;
  SelectedContentPanel selectedContentPanel;
  ContentPresenter presenter;
};

// A selector of tab items: the headers stand in a strip (the items host)
// on the side "TabStripPlacement" names, and the selected tab's content
// presenter is moved into the selected-content panel and shown, while the
// presenters of deselected tabs are hidden. "TabControl.NextTabItem" and
// "TabControl.PreviousTabItem" step to the next or previous visible tab
// (no wrap-around).
class TabControl : private TabControlParts, public Selector {
 public:
  static constexpr std::int32_t kTabStripPlacementId = 0;
  // The content source of the selected content's presenter, by which a
  // replacing template's presenter is found.
  static constexpr const char* kSelectedContentSource = "SelectedContent";
  static constexpr std::string_view kNextTabItem = "TabControl.NextTabItem";
  static constexpr std::string_view kPreviousTabItem = "TabControl.PreviousTabItem";

  TabControl();
  ~TabControl() override;
  TabControl(const TabControl&) = delete;
  TabControl& operator=(const TabControl&) = delete;

  Dock GetTabStripPlacement() const { return static_cast<Dock>(placement_.Get()); }
  bool SetTabStripPlacement(Dock value, ValueSource source = Local) {
    return placement_.Set(static_cast<std::uint8_t>(value), source);
  }

  TabPanel& GetDefaultTabPanel() { return tabPanel; }
  Grid& GetDefaultGrid() { return grid; }
  SelectedContentPanel& GetSelectedContentPanel() { return selectedContentPanel; }
  ContentPresenter& GetDefaultPresenter() { return presenter; }
  TabControlItemContainerGenerator& GetTabGenerator() { return generator_; }

  // The first panel marked as items host, depth first through the logical
  // tree; null when there is none.
  Panel* FindItemsHost() const;

  void OnTemplateChanged(Templates::FrameworkTemplate* previous, Templates::FrameworkTemplate* next) override;
  void OnItemsChanged(const NotifyCollectionChangedEventArgs& args) override;
  void OnSelectionChanged(SelectionChangedEventArgs& args) override;
  void OnExecuted(RoutedEventArgs& args) override;

 protected:
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  // The tab item at `index`, or null (no item there, or not a tab).
  class TabItem* TabAt(std::int32_t index) const;
  // The first visible tab from `from` stepping by `step`; -1 when none.
  std::int32_t FindVisibleTab(std::int32_t from, std::int32_t step) const;
  void PlaceStrip();
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyEnum<kDockText> placement_;
  TabControlItemContainerGenerator generator_;
};

}  // namespace Tovi::Controls
