#pragma once

// A relocatable block for tests: its bytes can be moved to new storage (the
// old storage is scribbled over), and it tells its listeners, and those of
// its children, as the memory system's movable spaces do.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest {

class FakeHandle : public Memory::Alternative::IHandle {
 public:
  explicit FakeHandle(std::vector<std::uint8_t> bytes) : storage_(std::move(bytes)) {}
  FakeHandle(FakeHandle* parent, std::size_t offset, std::size_t size)
      : parent_(parent), offset_(offset), size_(size) {}
  ~FakeHandle() override = default;

  void* Address() const override {
    if (parent_ != nullptr) {
      auto* base = static_cast<std::uint8_t*>(parent_->Address());
      return base == nullptr ? nullptr : base + offset_;
    }
    return released_ ? nullptr : const_cast<std::uint8_t*>(storage_.data());
  }
  std::size_t Size() const override { return parent_ != nullptr ? size_ : storage_.size(); }
  std::uint32_t Alignment() const override { return 16; }
  const char* Category() const override { return "Test.FakeHandle"; }
  Memory::Alternative::IBlock* Block() override { return nullptr; }
  Memory::Alternative::ISpace* Space() override { return nullptr; }
  void* Lock() override {
    ++locks;
    return Address();
  }
  void Unlock() override { --locks; }
  Memory::Alternative::IHandle* CreateChild(std::size_t offset, std::size_t size, std::uint32_t,
                                            const char*) override {
    children_.push_back(std::make_unique<FakeHandle>(this, offset, size));
    return children_.back().get();
  }
  void ReleaseChild(Memory::Alternative::IHandle* child) override {
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [child](const auto& c) { return c.get() == child; }),
                    children_.end());
  }
  Memory::Alternative::HandleListenerElement* AddListener(Memory::Alternative::IHandleListener* listener,
                                                          void* cookie) override {
    listeners_.push_back(std::make_unique<Memory::Alternative::HandleListenerElement>(listener, cookie));
    return listeners_.back().get();
  }
  void RemoveListener(Memory::Alternative::HandleListenerElement* element) override {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [element](const auto& e) { return e.get() == element; }),
                     listeners_.end());
  }

  // Moves the bytes to fresh storage and scribbles over the old.
  void Move() {
    std::vector<std::uint8_t> moved(storage_);
    const auto distance = static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(moved.data()) -
                                                      reinterpret_cast<std::uintptr_t>(storage_.data()));
    std::fill(storage_.begin(), storage_.end(), 0xCD);
    old_.push_back(std::move(storage_));  // kept so stale readers see the scribble, not freed memory
    storage_ = std::move(moved);
    Notify(distance, false);
  }
  void Release() {
    released_ = true;
    std::fill(storage_.begin(), storage_.end(), 0xCD);
    Notify(0, true);
  }
  std::size_t ListenerCount() const { return listeners_.size(); }
  int locks = 0;

 private:
  void Notify(std::ptrdiff_t distance, bool released) {
    for (const auto& element : listeners_) {
      if (released) {
        element->Listener()->Released(this, element->Cookie(), distance);
      } else {
        element->Listener()->Moved(this, element->Cookie(), distance);
      }
    }
    for (const auto& child : children_) child->Notify(distance, released);
  }

  FakeHandle* parent_ = nullptr;
  std::size_t offset_ = 0;
  std::size_t size_ = 0;
  bool released_ = false;
  std::vector<std::uint8_t> storage_;
  std::vector<std::vector<std::uint8_t>> old_;
  std::vector<std::unique_ptr<FakeHandle>> children_;
  std::vector<std::unique_ptr<Memory::Alternative::HandleListenerElement>> listeners_;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest
