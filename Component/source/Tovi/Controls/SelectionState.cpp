#include "Component/source/Tovi/Controls/SelectionState.h"

namespace Tovi::Controls {

void SelectionState::SelectIndex(Items& items, std::int32_t index) {
  const std::int32_t count = items.GetSelectionItemCount();
  if (index >= count) {
    index = count - 1;
  }
  const std::int32_t old = currentIndex_;
  currentIndex_ = index;
  std::vector<std::int32_t> removed;
  std::vector<std::int32_t> added;
  if (old >= 0) {
    removed.push_back(old);
  }
  if (index >= 0) {
    added.push_back(index);
  }
  // May run a whole nested selection (the item's index written back as the
  // selected index) before this one reports.
  items.WriteSelectedItem(index >= 0 ? index : kNone);
  if (removed.empty() && added.empty()) {
    return;
  }
  for (const std::int32_t i : removed) {
    items.ShowItemSelected(i, false);
  }
  for (const std::int32_t i : added) {
    items.ShowItemSelected(i, true);
  }
  items.RaiseSelectionChanged(added, removed);
}

std::int32_t SelectionState::IndexAfterRemoval(std::int32_t selected, std::int32_t removed) {
  if (selected == removed) {
    return kNone;
  }
  return selected > removed ? selected - 1 : selected;
}

}  // namespace Tovi::Controls
