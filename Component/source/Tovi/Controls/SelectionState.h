#pragma once

#include <cstdint>
#include <vector>

namespace Tovi::Controls {

// The single selection of a list control, apart from the control: which
// index the item containers last showed as selected, and the order of one
// selection's steps. The list answers what the steps need of it.
class SelectionState {
 public:
  static constexpr std::int32_t kNone = -1;

  // What a selection asks of its list.
  class Items {
   public:
    virtual std::int32_t GetSelectionItemCount() const = 0;
    // Writes the selected item: the item at `index`, or none for a negative
    // index. The write's own handling may select again (a nested selection
    // that completes before this one goes on).
    virtual void WriteSelectedItem(std::int32_t index) = 0;
    virtual void ShowItemSelected(std::int32_t index, bool selected) = 0;
    virtual void RaiseSelectionChanged(const std::vector<std::int32_t>& added,
                                       const std::vector<std::int32_t>& removed) = 0;

   protected:
    ~Items() = default;
  };

  std::int32_t GetCurrentIndex() const { return currentIndex_; }

  // Selects `index`: an index at or past the item count becomes the last
  // item (none for an empty list) and is never used as an item index
  // beyond it; a negative index selects nothing. The event is raised
  // whenever something was or is selected, also for the same index again.
  void SelectIndex(Items& items, std::int32_t index);

  // The selected index once the item at `removed` is gone: none when it
  // was the selected one, one less when it was after it.
  static std::int32_t IndexAfterRemoval(std::int32_t selected, std::int32_t removed);
  // Whether a selected index written before its item existed takes effect
  // now that the list holds `itemCount` items.
  bool TakesEffect(std::int32_t selected, std::int32_t itemCount) const {
    return selected != kNone && selected != currentIndex_ && selected < itemCount;
  }

 private:
  std::int32_t currentIndex_ = kNone;
};

}  // namespace Tovi::Controls
