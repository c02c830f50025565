#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Component/source/Tovi/Controls/IItemContainerGenerator.h"

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Tovi::Controls {

// A listener of weak events: nothing but a virtual destructor.
class IWeakEventListener {
 public:
  virtual ~IWeakEventListener() = default;

 protected:
  IWeakEventListener() = default;
  IWeakEventListener(const IWeakEventListener&) = default;
  IWeakEventListener& operator=(const IWeakEventListener&) = default;
};

// The generator the list controls derive theirs from: it makes no
// container itself (GenerateContainer answers -1). Containers added while
// no host is attached wait, in order, and join the first host attached;
// moving to another host moves every child of the old one.
class ItemContainerGenerator : public IItemContainerGenerator, public IWeakEventListener {
 public:
  ItemContainerGenerator();
  // Clears the owner's "ItemContainerGenerator"; the containers stay.
  ~ItemContainerGenerator() override;
  ItemContainerGenerator(const ItemContainerGenerator&) = delete;
  ItemContainerGenerator& operator=(const ItemContainerGenerator&) = delete;

  UIElement* ContainerFromIndex(std::int32_t index) const override;
  std::int32_t IndexFromContainer(const UIElement* element) const override;
  bool TakesContainer(const UIElement* element) const override;
  std::int32_t AddContainer(UIElement* element) override;
  std::int32_t AddContainerUnowned(UIElement* element) override;
  std::int32_t GenerateContainer(const Yorb::Misc::Utf8String& text, bool visible) override;
  // Throws ArgumentOutOfRangeException for an index outside the host's
  // children; nothing without a host.
  void RemoveAt(std::int32_t index) override;
  void SetItemsHost(Panel* host) override;
  void SetOwner(ItemsControl* owner) override { owner_ = owner; }

  Panel* GetItemsHost() const { return host_; }
  ItemsControl* GetOwner() const { return owner_; }
  std::size_t GetPendingCount() const { return pending_.size(); }

  // After a container left the host.
  virtual void OnContainerRemoved(UIElement* element) { static_cast<void>(element); }

 private:
  std::int32_t Add(UIElement* element, bool owned);
  void Notify(std::uint8_t action, std::span<UIElement* const> elements, std::int32_t index);

  Panel* host_ = nullptr;
  ItemsControl* owner_ = nullptr;
  // A waiting container and whether the host is to own it.
  struct PendingContainer {
    FrameworkElement* element;
    bool owned;
  };

  std::vector<PendingContainer> pending_;
};

}  // namespace Tovi::Controls
