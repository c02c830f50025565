#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Tovi/IEnumerator.h"
#include "Component/source/Tovi/UIElement.h"

namespace Tovi {

// The toolkit's element base. It carries run-time type information, so a
// typed downcast (dynamic_cast) of an element to one of its classes answers
// null for an element of another class. Elements form the logical tree (the
// tree of markup nesting): one parent and an ordered vector of unowned
// children, which layout, value inheritance and name lookup follow.
class FrameworkElement : public UIElement {
 public:
  // The element's own cursor over its children. There is one per element,
  // so two walks of the same element's children must not nest; where
  // handlers may run during a walk, use a LogicalTreeHelper instead. A
  // position the vector no longer reaches answers null.
  class LogicalChildrenList final : public Collections::IEnumerator<FrameworkElement> {
   public:
    explicit LogicalChildrenList(const std::vector<FrameworkElement*>& children) : children_(&children) {}

    FrameworkElement* Current() const override;
    bool MoveNext() override;
    void Reset() override { position_ = kBeforeFirst; }

   private:
    static constexpr std::int32_t kBeforeFirst = -1;

    const std::vector<FrameworkElement*>* children_;
    std::int32_t position_ = kBeforeFirst;
  };

  FrameworkElement() {
    BuildTypePath<FrameworkElement>("FrameworkElement");
    AttachClassTable(ClassTable::kFrameworkElement);
  }
  ~FrameworkElement() override;

  // Builds the class's table into the toolkit's start-up list.
  static const DependencyPropertyInfoBase& BuildTable(StartupList& list, PropertyRegistry& registry);

  DependencyObject* GetParent() const override { return parent_; }
  DependencyObject* GetChild(int index) const override;
  int GetChildrenCount() const override { return static_cast<int>(children_.size()); }

  // Makes `child` the last logical child (detaching it from an old parent
  // first) and lets it inherit this element's values. Nothing when the child
  // is this element, already this element's child, or one of its ancestors
  // (the tree would become a cycle).
  void AddLogicalChild(FrameworkElement& child);
  // False (and nothing changes) when `child` is not in the vector.
  bool RemoveLogicalChild(FrameworkElement& child);
  void RemoveAllLogicalChildren();

  int GetLogicalChildCount() const { return static_cast<int>(children_.size()); }
  // Null for an index outside the vector.
  FrameworkElement* GetLogicalChild(int index) const;
  // `child` when it is in the vector, else null.
  FrameworkElement* ContainsLogicalChild(const FrameworkElement* child) const;
  Collections::IEnumerator<FrameworkElement>& GetLogicalChildren() { return childrenList_; }
  // The live vector, for walks that keep their own copy.
  const std::vector<FrameworkElement*>& GetLogicalChildVector() const { return children_; }
  // For classes that rebuild their vector: neither touches the parent slots
  // or notifies anyone; the class puts every child back.
  void ClearLogicalChildVector() { children_.clear(); }
  void AppendLogicalChildRaw(FrameworkElement& child) { children_.push_back(&child); }

  // Among the children, their children and so on (not this element).
  bool IsLogicalDescendant(const FrameworkElement* element) const;
  // On the parent chain (not this element).
  bool HasLogicalAncestor(const FrameworkElement* element) const;
  FrameworkElement* GetLogicalParent() const override { return parent_; }

  // Tells the element about a child that joined (added) or left (removed).
  virtual void OnLogicalChildrenChanged(FrameworkElement* added, FrameworkElement* removed);
  // Runs on the element after its parent changed.
  virtual void OnParentChanged(FrameworkElement* oldParent);

  // Asks the parent to look at this child's size again (the parent joins
  // the thread's child-size queue); nothing without a parent.
  void QueueChildSizeNotification();
  // The frame pass's steps of the thread's framework elements: style
  // application of the queued elements, then the render-size and the
  // child-size queues. ProcessSizeQueues answers whether the child-size
  // queue was empty at the start.
  static void ProcessStyleQueue();
  static bool ProcessSizeQueues();
  // A change of a requeueing property (visibility, style) puts the element
  // on the thread's deferred queue and tells its parent; then the element's
  // layout requests.
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  // The values behind the table's records come with the class's growth;
  // until then every id answers false.
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  // The element's handling of a new parent slot: a new measure, then
  // OnParentChanged.
  void NotifyParentChanged(FrameworkElement* oldParent);

  FrameworkElement* parent_ = nullptr;
  std::vector<FrameworkElement*> children_;
  LogicalChildrenList childrenList_{children_};
};

}  // namespace Tovi
