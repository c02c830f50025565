#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Component/source/Tovi/DependencyProperty.h"
#include "Component/source/Tovi/Object.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class UIElement;
}  // namespace Tovi

namespace Tovi::Controls {

class ItemsControl;
class Panel;

// How an items control's containers changed, as its generator tells it.
struct NotifyCollectionChangedEventArgs : EventArgs {
  enum Action : std::uint8_t {
    kAdded = 0,
    kRemoved = 2,
    kAboutToBeRemoved = 5,
  };

  std::uint8_t action = kAdded;
  // The added or removed containers; lives only for the notification (a
  // single container is handed without a list of its own).
  std::span<UIElement* const> changedElements;
  // Always one shared, empty list.
  const std::vector<UIElement*>* secondList = nullptr;
  // The position in the host's children of the first changed container.
  std::int32_t index = -1;
  std::int32_t secondIndex = -1;
};

// Links an items control with the panel that hosts its item containers:
// adds containers to the host (or keeps them until there is one), finds
// them by index and back, removes them, and tells the owning control of
// every change.
class IItemContainerGenerator : public Object {
 public:
  ~IItemContainerGenerator() override = default;

  // Null without a host or for an index outside the host's children.
  virtual UIElement* ContainerFromIndex(std::int32_t index) const = 0;
  // The index of the host child that is the element or holds it; -1 when
  // none does (the host itself included).
  virtual std::int32_t IndexFromContainer(const UIElement* element) const = 0;
  // Whether `AddContainer` would take the element (a waiting container is
  // taken too); one it would not take it leaves alone.
  virtual bool TakesContainer(const UIElement* element) const = 0;
  // The new index, or -1 when the container waits for a host or no owner
  // is set.
  virtual std::int32_t AddContainer(UIElement* element) = 0;
  virtual std::int32_t AddContainerUnowned(UIElement* element) = 0;
  // A new container showing `text`; collapsed unless `visible`.
  virtual std::int32_t GenerateContainer(const Yorb::Misc::Utf8String& text, bool visible) = 0;
  virtual void RemoveAt(std::int32_t index) = 0;
  virtual void SetItemsHost(Panel* host) = 0;
  virtual void SetOwner(ItemsControl* owner) = 0;

 protected:
  IItemContainerGenerator() = default;
};

}  // namespace Tovi::Controls
