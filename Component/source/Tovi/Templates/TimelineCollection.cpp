#include "Component/source/Tovi/Templates/TimelineCollection.h"

namespace Tovi::Templates {

TimelineCollection::TimelineCollection(Timeline* parent, DependencyObject* owner, bool singleItem,
                                       std::uintptr_t context)
    : SharedItemContainer<Timeline>(context, singleItem ? kFlagSingleItem : 0),
      parent_(parent),
      owner_(owner) {}

TimelineCollection::~TimelineCollection() {
  // Each removal runs the removal hook. A hook that adds timelines cannot
  // keep this going: at most as many removals as there were timelines; the
  // base lets any rest go.
  for (std::size_t left = Size(); left > 0 && !IsEmpty(); --left) {
    RemoveItem(*At(0));
  }
}

void TimelineCollection::OnItemAdded(Timeline& item) {
  item.SetParent(owner_);
}

void TimelineCollection::OnItemRemoved(Timeline& item) {
  if (item.GetParent() == owner_) {
    item.SetParent(nullptr);
  }
}

void TimelineCollection::OnChanged(std::int32_t change) {
  if (parent_ != nullptr) {
    parent_->OnChildrenChanged(change);
  }
}

}  // namespace Tovi::Templates
