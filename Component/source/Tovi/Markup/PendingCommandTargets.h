#pragma once

#include <cstddef>
#include <vector>

#include "Component/source/Tovi/SharedItem.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Input {
class InputBinding;
}  // namespace Tovi::Input

namespace Tovi::Markup {

class XamlControlContainer;

// The command targets of input bindings that named an element not made yet
// (a CommandTarget binding to an element declared later in the form), in
// the order they were read. Each record holds its binding as one of the
// binding's holders, so the binding lives while the record waits, and a
// binding destroyed anyway takes its records with it: a record never
// outlives its binding.
class PendingCommandTargetList final : public SharedItemContainerBase {
 public:
  PendingCommandTargetList() = default;
  // Lets go of every waiting binding.
  ~PendingCommandTargetList() override;

  // The binding's target waits for the element called `name`.
  void Add(const Yorb::Misc::Utf8String& name, Input::InputBinding& binding);
  std::size_t Size() const { return records_.size(); }
  bool IsEmpty() const { return records_.empty(); }
  const Yorb::Misc::Utf8String& GetName(std::size_t index) const { return records_[index].name; }
  Input::InputBinding& GetBinding(std::size_t index) const { return *records_[index].binding; }
  // Drops one record and lets go of its binding (which may die with it).
  void RemoveAt(std::size_t index);
  // Drops every record, first to last.
  void Clear();
  // Appends the records of `other` (a finished worker's), which is left
  // empty.
  void TakeFrom(PendingCommandTargetList& other);

  // A binding being destroyed: its records go without touching it.
  void ForgetItem(const SharedItem& item) override;

 private:
  struct Record {
    Yorb::Misc::Utf8String name;
    Input::InputBinding* binding;
  };
  std::vector<Record> records_;
};

// The end of a form: the thread's pending command targets that name an
// element of `container` (by name, else by path from its first element)
// are filled in and leave the list; the others stay when `keepUnresolved`,
// else the list is emptied.
void ResolvePendingTargets(XamlControlContainer& container, bool keepUnresolved);

}  // namespace Tovi::Markup
