#include "Component/source/Tovi/Controls/ItemContainerGenerator.h"

#include "Component/source/Tovi/Controls/ItemsControl.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Exceptions.h"
#include "Component/source/Tovi/FrameworkElement.h"

namespace Tovi::Controls {

namespace {

// The second list of every notification: always empty.
const std::vector<UIElement*>& EmptyChangeList() {
  static const std::vector<UIElement*> list;
  return list;
}

}  // namespace

ItemContainerGenerator::ItemContainerGenerator() {
  BuildTypePath<ItemContainerGenerator>("ItemContainerGenerator");
}

ItemContainerGenerator::~ItemContainerGenerator() {
  if (owner_ != nullptr) {
    ItemsControl* owner = owner_;
    owner_ = nullptr;
    if (owner->GetItemContainerGenerator() == this) {
      owner->SetItemContainerGenerator(nullptr);
    }
  }
  // Containers handed over as owned that never reached a host belong to
  // no one else.
  for (const PendingContainer& waiting : pending_) {
    if (waiting.owned) {
      delete waiting.element;
    }
  }
}

UIElement* ItemContainerGenerator::ContainerFromIndex(std::int32_t index) const {
  if (host_ == nullptr || index < 0 || index >= host_->GetChildren().Count()) {
    return nullptr;
  }
  return host_->GetChildren().At(index);
}

std::int32_t ItemContainerGenerator::IndexFromContainer(const UIElement* element) const {
  if (host_ == nullptr || element == nullptr || element == host_) {
    return -1;
  }
  // The element's logical ancestors up to the host: the last one below the
  // host is the container.
  const UIElement* below = element;
  for (const UIElement* parent = element->GetLogicalParent(); parent != nullptr;
       parent = parent->GetLogicalParent()) {
    if (parent == host_) {
      const auto* child = dynamic_cast<const FrameworkElement*>(below);
      return child != nullptr ? host_->GetChildren().IndexOf(*child) : -1;
    }
    below = parent;
  }
  return -1;
}

bool ItemContainerGenerator::TakesContainer(const UIElement* element) const {
  return dynamic_cast<const FrameworkElement*>(element) != nullptr;
}

std::int32_t ItemContainerGenerator::AddContainer(UIElement* element) {
  return Add(element, true);
}

std::int32_t ItemContainerGenerator::AddContainerUnowned(UIElement* element) {
  return Add(element, false);
}

std::int32_t ItemContainerGenerator::GenerateContainer(const Yorb::Misc::Utf8String& text, bool visible) {
  static_cast<void>(text);
  static_cast<void>(visible);
  return -1;
}

std::int32_t ItemContainerGenerator::Add(UIElement* element, bool owned) {
  if (element == nullptr) {
    return -1;
  }
  auto* container = dynamic_cast<FrameworkElement*>(element);
  if (container == nullptr) {
    return -1;
  }
  if (host_ == nullptr) {
    pending_.push_back(PendingContainer{container, owned});
    return -1;
  }
  const std::int32_t index =
      owned ? host_->GetChildren().AddOwned(*container) : host_->GetChildren().Add(*container);
  if (owner_ == nullptr) {
    return -1;
  }
  UIElement* const added[] = {element};
  Notify(NotifyCollectionChangedEventArgs::kAdded, added, index);
  return index;
}

void ItemContainerGenerator::RemoveAt(std::int32_t index) {
  if (host_ == nullptr) {
    return;
  }
  if (index < 0 || index >= host_->GetChildren().Count()) {
    throw ArgumentOutOfRangeException();
  }
  FrameworkElement* container = host_->GetChildren().At(index);
  // The panel hands a removed child to whoever removed it: a container the
  // host owned is deleted here once everyone was told.
  const bool owned = host_->OwnsChild(*container);
  UIElement* const removed[] = {container};
  if (owner_ != nullptr) {
    Notify(NotifyCollectionChangedEventArgs::kAboutToBeRemoved, removed, index);
  }
  // The owner may have changed the children while told.
  if (host_ != nullptr && index < host_->GetChildren().Count() &&
      host_->GetChildren().At(index) == container) {
    host_->GetChildren().Remove(*container);
  }
  if (owner_ != nullptr) {
    Notify(NotifyCollectionChangedEventArgs::kRemoved, removed, index);
  }
  OnContainerRemoved(container);
  if (owned && container->GetLogicalParent() == nullptr && container->GetVisualParent() == nullptr) {
    delete container;
  }
}

void ItemContainerGenerator::SetItemsHost(Panel* host) {
  Panel* previous = host_;
  if (host == previous) {
    return;
  }
  host_ = host;
  if (host == nullptr) {
    return;
  }
  if (previous != nullptr) {
    // Every child moves, generated or not, first child first; adding it to
    // the new host takes it from the old one.
    while (previous->GetChildren().Count() > 0) {
      FrameworkElement* child = previous->GetChildren().At(0);
      const bool owned = previous->OwnsChild(*child);
      const std::int32_t before = previous->GetChildren().Count();
      if (owned) {
        host->GetChildren().AddOwned(*child);
      } else {
        host->GetChildren().Add(*child);
      }
      if (previous->GetChildren().Count() == before) {
        // Not taken from the old host: stop rather than loop.
        break;
      }
    }
    return;
  }
  if (pending_.empty()) {
    return;
  }
  const std::int32_t first = host->GetChildren().Count();
  std::vector<PendingContainer> waiting;
  waiting.swap(pending_);
  std::vector<UIElement*> added;
  added.reserve(waiting.size());
  for (const PendingContainer& entry : waiting) {
    if (entry.owned) {
      host->GetChildren().AddOwned(*entry.element);
    } else {
      host->GetChildren().Add(*entry.element);
    }
    added.push_back(entry.element);
  }
  if (owner_ != nullptr) {
    Notify(NotifyCollectionChangedEventArgs::kAdded, added, first);
  }
}

void ItemContainerGenerator::Notify(std::uint8_t action, std::span<UIElement* const> elements,
                                    std::int32_t index) {
  NotifyCollectionChangedEventArgs args;
  args.action = action;
  args.changedElements = elements;
  args.secondList = &EmptyChangeList();
  args.index = index;
  args.secondIndex = -1;
  owner_->OnItemsChanged(args);
}

}  // namespace Tovi::Controls
