#include "Component/source/Tovi/Markup/PendingCommandTargets.h"

#include <string_view>
#include <utility>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Markup/MarkupThreadState.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"

namespace Tovi::Markup {

PendingCommandTargetList::~PendingCommandTargetList() {
  Clear();
}

void PendingCommandTargetList::Add(const Yorb::Misc::Utf8String& name, Input::InputBinding& binding) {
  records_.push_back({name, &binding});
  Join(binding);
}

void PendingCommandTargetList::RemoveAt(std::size_t index) {
  Input::InputBinding& binding = *records_[index].binding;
  records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(index));
  Release(binding);
}

void PendingCommandTargetList::Clear() {
  std::vector<Record> held;
  held.swap(records_);
  for (const Record& record : held) {
    Release(*record.binding);
  }
}

void PendingCommandTargetList::TakeFrom(PendingCommandTargetList& other) {
  std::vector<Record> moving;
  moving.swap(other.records_);
  for (Record& record : moving) {
    // Held here before the worker's list lets go, so the count never
    // touches zero on the way.
    Input::InputBinding& binding = *record.binding;
    records_.push_back(std::move(record));
    Join(binding);
    other.Release(binding);
  }
}

void PendingCommandTargetList::ForgetItem(const SharedItem& item) {
  std::erase_if(records_, [&](const Record& record) {
    return static_cast<const SharedItem*>(record.binding) == &item;
  });
}

void ResolvePendingTargets(XamlControlContainer& container, bool keepUnresolved) {
  MarkupThreadState* state = MarkupThreadState::Find();
  if (state == nullptr) {
    return;
  }
  PendingCommandTargetList& pending = state->GetPendingTargets();
  std::size_t index = 0;
  while (index < pending.Size()) {
    const Yorb::Misc::Utf8String& name = pending.GetName(index);
    FrameworkElement* element = nullptr;
    container.FindName(name, element);
    if (element == nullptr && container.GetFirstElement() != nullptr) {
      element = dynamic_cast<FrameworkElement*>(container.GetFirstElement()->FindNameByPath(
          std::string_view(name.GetBuffer(), name.GetByteLength()), true, nullptr));
    }
    if (element == nullptr) {
      ++index;
      continue;
    }
    pending.GetBinding(index).SetCommandTarget(element);
    pending.RemoveAt(index);
  }
  if (!keepUnresolved) {
    pending.Clear();
  }
}

}  // namespace Tovi::Markup
