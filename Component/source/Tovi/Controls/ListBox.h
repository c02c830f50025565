#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/ListBoxItemGenerator.h"
#include "Component/source/Tovi/Controls/ScrollViewer.h"
#include "Component/source/Tovi/Controls/Selector.h"
#include "Component/source/Tovi/Controls/VirtualizingStackPanel.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Controls {

// The scrolling single-selection list: a selector with a fixed inner tree, a
// scroll viewer ("PART_ListBox_ScrollViewer") around a virtualizing stack
// panel that hosts the items, and a generator that wraps each item in a
// `ListBoxItem`. Its two values set the inner viewer's scroll bar modes; the
// inner parts carry fixed names and style control names ("ListBox:...") so
// that styles and skins can address them.
class ListBox : public Selector {
 public:
  static constexpr std::int32_t kHorizontalScrollBarVisibilityId = 0;
  static constexpr std::int32_t kVerticalScrollBarVisibilityId = 1;

  // The inner viewer: names the parts of its scroll bars.
  class ListBoxScrollViewer final : public ScrollViewer {
   public:
    ListBoxScrollViewer(UIElement& content, IScrollInfo& scrollInfo);
    ~ListBoxScrollViewer() override;

   private:
    void NameBarParts(ScrollBar& bar, bool horizontal);
  };

  ListBox();
  ~ListBox() override;

  ScrollBarVisibility GetHorizontalScrollBarVisibility() const {
    return static_cast<ScrollBarVisibility>(horizontalVisibility_.Get());
  }
  ScrollBarVisibility GetVerticalScrollBarVisibility() const {
    return static_cast<ScrollBarVisibility>(verticalVisibility_.Get());
  }
  bool SetHorizontalScrollBarVisibility(ScrollBarVisibility value, ValueSource source = Local) {
    return horizontalVisibility_.Set(static_cast<std::uint8_t>(value), source);
  }
  bool SetVerticalScrollBarVisibility(ScrollBarVisibility value, ValueSource source = Local) {
    return verticalVisibility_.Set(static_cast<std::uint8_t>(value), source);
  }

  VirtualizingStackPanel& GetItemsHost() { return itemsHost_; }
  ListBoxScrollViewer& GetScrollViewer() { return scrollViewer_; }
  ListBoxItemGenerator& GetGenerator() { return generator_; }

  void OnSelectionChanged(SelectionChangedEventArgs& args) override;

 protected:
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyEnum<kScrollBarVisibilityText> horizontalVisibility_;
  PropertyEnum<kScrollBarVisibilityText> verticalVisibility_;
  VirtualizingStackPanel itemsHost_;
  ListBoxScrollViewer scrollViewer_;
  // Makes a `ListBoxItem` for each text item.
  ListBoxItemGenerator generator_;
};

}  // namespace Tovi::Controls
