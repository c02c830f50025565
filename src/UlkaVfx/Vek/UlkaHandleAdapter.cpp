#include "src/UlkaVfx/Vek/UlkaHandleAdapter.h"

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

UlkaHandleAdapter::UlkaHandleAdapter()
    : root_(0, kSizeLimit, kAlignment, nullptr, Memory::GetGlobalSpace()) {}

Memory::Alternative::IHandle* UlkaHandleAdapter::CreateHandle(Memory::Alternative::IHandle* parent,
                                                              std::size_t size, std::uintptr_t value) {
  if (parent == nullptr) return nullptr;
  const std::uintptr_t base = GetHandleValueA(parent);
  // A size below the base asks for nothing rather than wrapping round.
  const std::size_t childSize = size > base ? size - base : 0;
  return parent->CreateChild(value - base, childSize, kChildOption, kCategory);
}

void UlkaHandleAdapter::ReleaseChild(Memory::Alternative::IHandle* parent,
                                     Memory::Alternative::IHandle* child) {
  if (parent != nullptr && child != nullptr) parent->ReleaseChild(child);
}

void UlkaHandleAdapter::DestroyHandle(Memory::Alternative::IHandle* handle) {
  delete handle;
}

std::uintptr_t UlkaHandleAdapter::GetHandleValueA(const Memory::Alternative::IHandle* handle) const {
  return handle != nullptr ? reinterpret_cast<std::uintptr_t>(handle->Address()) : 0;
}

std::size_t UlkaHandleAdapter::GetHandleValueB(const Memory::Alternative::IHandle* handle) const {
  return handle != nullptr ? handle->Size() : 0;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
