#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Memory/MemoryHandle.h"
#include "src/Vfx/IVfxObject/IHandleAdapter.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

// How the effects engine makes and frees the engine's memory handles: child
// handles of a parent (the adapter's own root when none is named), tagged
// with the effects engine's category.
class UlkaHandleAdapter final : public Vfx::IVfxObject::IHandleAdapter {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Vfx.Vek";
  static constexpr std::uint32_t kSizeLimit = 2147483647u;
  static constexpr std::uint32_t kAlignment = 16;
  static constexpr std::uint32_t kChildOption = 1;

  UlkaHandleAdapter();
  ~UlkaHandleAdapter() override = default;
  UlkaHandleAdapter(const UlkaHandleAdapter&) = delete;
  UlkaHandleAdapter& operator=(const UlkaHandleAdapter&) = delete;

  // A child of `parent` for the region at `value`, of `size` less the
  // parent's base size; null without a parent or when it cannot be made.
  Memory::Alternative::IHandle* CreateHandle(Memory::Alternative::IHandle* parent, std::size_t size,
                                             std::uintptr_t value) override;
  Memory::Alternative::IHandle* CreateOwnHandle(std::size_t size, std::uintptr_t value) override {
    return CreateHandle(&root_, size, value);
  }
  void ReleaseChild(Memory::Alternative::IHandle* parent, Memory::Alternative::IHandle* child) override;
  void DestroyHandle(Memory::Alternative::IHandle* handle) override;
  // The base size (the handle's address) and the size limit.
  std::uintptr_t GetHandleValueA(const Memory::Alternative::IHandle* handle) const override;
  std::size_t GetHandleValueB(const Memory::Alternative::IHandle* handle) const override;

  Memory::Alternative::Handle& GetRoot() { return root_; }

 private:
  Memory::Alternative::Handle root_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
