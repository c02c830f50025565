#include "Component/source/Tovi/Controls/ListBoxItem.h"

#include "Component/source/Tovi/FocusNavigation.h"

namespace Tovi::Controls {

ListBoxItem::ListBoxItem() {
  BuildTypePath<ListBoxItem>("ListBoxItem");
  SetToviStyleControlName(Yorb::Misc::Utf8String("ListBoxItem"));
}

ListBoxItem::~ListBoxItem() = default;

void ListBoxItem::OnIsKeyboardFocusWithinChanged(bool within) {
  ContentControl::OnIsKeyboardFocusWithinChanged(within);
  if (GetIsKeyboardFocusWithin() && IsKeyboardAnchorShown()) {
    BringIntoView(RectTemplate<float>{0.0f, 0.0f, GetActualWidth(), GetActualHeight()});
  }
}

ComboBoxItem::ComboBoxItem() {
  BuildTypePath<ComboBoxItem>("ComboBoxItem");
}

ComboBoxItem::~ComboBoxItem() = default;

}  // namespace Tovi::Controls
