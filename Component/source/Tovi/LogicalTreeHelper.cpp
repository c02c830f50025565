#include "Component/source/Tovi/LogicalTreeHelper.h"

#include <algorithm>

#include "Component/source/Tovi/FrameworkElement.h"

namespace Tovi {

LogicalTreeHelper::LogicalTreeList::LogicalTreeList(const FrameworkElement& element)
    : live_(&element.GetLogicalChildVector()), count_(live_->size()) {
  if (count_ <= kInlineChildren) {
    std::copy(live_->begin(), live_->end(), inline_.begin());
  } else {
    children_.assign(live_->begin(), live_->end());
  }
}

FrameworkElement* LogicalTreeHelper::LogicalTreeList::Current() const {
  if (position_ < 0 || static_cast<std::size_t>(position_) >= count_) {
    return nullptr;
  }
  FrameworkElement* child = ChildAt(static_cast<std::size_t>(position_));
  return IsStillChild(child) ? child : nullptr;
}

bool LogicalTreeHelper::LogicalTreeList::MoveNext() {
  const auto count = static_cast<std::int32_t>(count_);
  while (position_ < count) {
    ++position_;
    if (position_ < count && IsStillChild(ChildAt(static_cast<std::size_t>(position_)))) {
      return true;
    }
  }
  return false;
}

bool LogicalTreeHelper::LogicalTreeList::IsStillChild(const FrameworkElement* child) const {
  // Compared by address only: a child that left may be gone. The place of
  // the last child found and the one after it are tried before a search,
  // which made walking a large panel quadratic.
  const SmallList<FrameworkElement*, 2>& live = *live_;
  for (const std::size_t at : {liveHint_, liveHint_ + 1}) {
    if (at < live.size() && live[at] == child) {
      liveHint_ = at;
      return true;
    }
  }
  const auto found = std::ranges::find(live, child);
  if (found == live.end()) {
    return false;
  }
  liveHint_ = static_cast<std::size_t>(found - live.begin());
  return true;
}

}  // namespace Tovi
