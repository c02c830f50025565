#pragma once

#include <cstdint>
#include <vector>

namespace Tovi {

class SharedItemContainerBase;

// An item that several containers can hold at once. It keeps the list of
// containers that hold it and a 16-bit holder count; an owned item (flag
// bit 0) is deleted when its last container lets it go.
class SharedItem {
 public:
  static constexpr std::uint16_t kFlagOwned = 0x0001;

  explicit SharedItem(std::uint16_t flags = 0) : flags_(flags) {}
  SharedItem(const SharedItem&) = delete;
  SharedItem& operator=(const SharedItem&) = delete;
  // Leaves every container that still holds the item.
  virtual ~SharedItem();

  // Called by a container that takes the item.
  void JoinContainer(SharedItemContainerBase& container);
  // Called by a container that lets the item go: removes the container from
  // the item's list and deletes an owned item whose count reaches 0.
  virtual void LeaveContainer(SharedItemContainerBase& container);

  std::uint16_t GetHolderCount() const { return holderCount_; }
  const std::vector<SharedItemContainerBase*>& GetContainers() const { return containers_; }
  std::uint16_t GetFlags() const { return flags_; }
  void SetOwned(bool owned) {
    flags_ = static_cast<std::uint16_t>(owned ? (flags_ | kFlagOwned) : (flags_ & ~kFlagOwned));
  }

 private:
  std::vector<SharedItemContainerBase*> containers_;
  std::uint16_t holderCount_ = 0;
  std::uint16_t flags_;
};

}  // namespace Tovi

namespace Tovi::XmlData {
class ResourceDictionary;
}  // namespace Tovi::XmlData

namespace Tovi {

// The shared-item side of a resource dictionary, the only class built on
// it: an element's dictionary list holds these, and a look-up turns them
// back into dictionaries without a run-time type check.
class ResourceDictionaryItem : public SharedItem {
 private:
  ResourceDictionaryItem() = default;
  friend class XmlData::ResourceDictionary;
};

// The base of every container of shared items: an item being destroyed
// asks each container still holding it to forget it. A container carries a
// context word given by its owner and a flag byte: clearing (set while it
// empties itself) and single-item (holding a second item drops the first).
class SharedItemContainerBase {
 public:
  static constexpr std::uint8_t kFlagClearing = 0x01;
  static constexpr std::uint8_t kFlagSingleItem = 0x02;

  explicit SharedItemContainerBase(std::uintptr_t context = 0, std::uint8_t flags = 0)
      : context_(context), flags_(static_cast<std::uint8_t>(flags & kFlagSingleItem)) {}
  SharedItemContainerBase(const SharedItemContainerBase&) = delete;
  SharedItemContainerBase& operator=(const SharedItemContainerBase&) = delete;
  virtual ~SharedItemContainerBase() = default;

  // Drops every entry of the item without telling the item (it is going).
  virtual void ForgetItem(const SharedItem& item) = 0;

  bool IsClearing() const { return (flags_ & kFlagClearing) != 0; }
  bool IsSingleItem() const { return (flags_ & kFlagSingleItem) != 0; }
  std::uint8_t GetContainerFlags() const { return flags_; }
  std::uintptr_t GetContext() const { return context_; }

 protected:
  // Lets the item go after its entry was erased (or while clearing).
  void Release(SharedItem& item) { item.LeaveContainer(*this); }
  void Join(SharedItem& item) { item.JoinContainer(*this); }
  void SetClearing(bool clearing) {
    flags_ = static_cast<std::uint8_t>(clearing ? (flags_ | kFlagClearing) : (flags_ & ~kFlagClearing));
  }

 private:
  std::uintptr_t context_;
  std::uint8_t flags_;
};

}  // namespace Tovi
