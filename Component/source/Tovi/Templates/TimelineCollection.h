#pragma once

#include <cstdint>

#include "Component/source/Tovi/SharedItemContainer.h"
#include "Component/source/Tovi/Templates/Timeline.h"

namespace Tovi::Templates {

// The timelines of a timeline group or a BeginStoryboard. Adding a
// timeline makes it owned and this collection one of its holders: it dies
// with its last holder. The owner becomes the parent of every timeline
// added (cleared when it is removed); the owner group, when there is one,
// hears of every held timeline's completion. In single-item mode a second
// timeline replaces the first.
class TimelineCollection : public SharedItemContainer<Timeline> {
 public:
  // `parent`: the owner group, the timeline whose children these are (null
  // for a BeginStoryboard); `owner`: the object the collection belongs to.
  TimelineCollection(Timeline* parent, DependencyObject* owner, bool singleItem, std::uintptr_t context = 0);
  // Removes every timeline, first to last, through RemoveItem.
  ~TimelineCollection() override;

  void Add(Timeline* timeline) { AddOwned(timeline); }

  // A change of the children, told to the parent timeline when there is one.
  virtual void OnChanged(std::int32_t change);

  Timeline* GetParentTimeline() const { return parent_; }
  DependencyObject* GetOwner() const { return owner_; }

 protected:
  void OnItemAdded(Timeline& item) override;
  void OnItemRemoved(Timeline& item) override;

 private:
  Timeline* parent_;
  DependencyObject* owner_;
};

}  // namespace Tovi::Templates
