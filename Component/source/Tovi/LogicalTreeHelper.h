#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Component/source/Tovi/IEnumerator.h"
#include "Component/source/Tovi/SmallList.h"

namespace Tovi {

class FrameworkElement;

// Walks an element's logical children where handlers may run meanwhile:
// the list is a copy taken when the helper is built, so children added
// later are not visited, and a child that has left the element's live
// vector since (it may be destroyed) is skipped, never answered. The
// element must outlive the helper.
class LogicalTreeHelper {
 public:
  class LogicalTreeList final : public Collections::IEnumerator<FrameworkElement> {
   public:
    explicit LogicalTreeList(const FrameworkElement& element);

    FrameworkElement* Current() const override;
    bool MoveNext() override;
    void Reset() override { position_ = kBeforeFirst; }

   private:
    static constexpr std::int32_t kBeforeFirst = -1;

    // Up to this many children are copied into the list itself: most
    // elements a walk passes have one or two, and a walk over a large tree
    // would otherwise make a vector for each.
    static constexpr std::size_t kInlineChildren = 4;

    bool IsStillChild(const FrameworkElement* child) const;
    FrameworkElement* ChildAt(std::size_t index) const {
      return count_ <= kInlineChildren ? inline_[index] : children_[index];
    }

    const SmallList<FrameworkElement*, 2>* live_;
    std::array<FrameworkElement*, kInlineChildren> inline_{};
    std::vector<FrameworkElement*> children_;
    std::size_t count_ = 0;
    std::int32_t position_ = kBeforeFirst;
    // Where the live vector held the child last answered: children seldom
    // move while they are walked, so the next is looked for there first.
    mutable std::size_t liveHint_ = 0;
  };

  explicit LogicalTreeHelper(const FrameworkElement& element) : list_(element) {}

  LogicalTreeList& GetList() { return list_; }
  FrameworkElement* Current() const { return list_.Current(); }
  bool MoveNext() { return list_.MoveNext(); }
  void Reset() { list_.Reset(); }

 private:
  LogicalTreeList list_;
};

}  // namespace Tovi
