#include "Component/source/Tovi/LogicalTreeHelper.h"

#include <algorithm>

#include "Component/source/Tovi/FrameworkElement.h"

namespace Tovi {

LogicalTreeHelper::LogicalTreeList::LogicalTreeList(const FrameworkElement& element)
    : live_(&element.GetLogicalChildVector()), children_(*live_) {}

FrameworkElement* LogicalTreeHelper::LogicalTreeList::Current() const {
  if (position_ < 0 || static_cast<std::size_t>(position_) >= children_.size()) {
    return nullptr;
  }
  FrameworkElement* child = children_[static_cast<std::size_t>(position_)];
  return IsStillChild(child) ? child : nullptr;
}

bool LogicalTreeHelper::LogicalTreeList::MoveNext() {
  const auto count = static_cast<std::int32_t>(children_.size());
  while (position_ < count) {
    ++position_;
    if (position_ < count && IsStillChild(children_[static_cast<std::size_t>(position_)])) {
      return true;
    }
  }
  return false;
}

bool LogicalTreeHelper::LogicalTreeList::IsStillChild(const FrameworkElement* child) const {
  // Compared by address only: a child that left may be gone.
  return std::ranges::find(*live_, child) != live_->end();
}

}  // namespace Tovi
