#pragma once

// Joins up to 16 element containers into one: every query is answered as if
// their elements were one list, the first container's first. The used
// containers are the leading non-null slots. Containers are borrowed.

#include <array>
#include <cstdint>

#include "src/Dw/SceneGraph/IElementIdContainer.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::ElementId {

class ElementIdCompositor : public IElementIdContainer, public Memory::Object {
 public:
  static constexpr std::size_t kSlots = 16;

  ElementIdCompositor() { slots_.fill(nullptr); }
  ~ElementIdCompositor() override = default;
  ElementIdCompositor(const ElementIdCompositor&) = delete;
  ElementIdCompositor& operator=(const ElementIdCompositor&) = delete;

  // Into the first null slot; false (dropped) when all sixteen are taken.
  bool Add(IElementIdContainer* container);
  // Test hook: puts a container (or null) into one slot.
  void SetSlot(std::size_t slot, IElementIdContainer* container) {
    if (slot < kSlots) slots_[slot] = container;
  }
  std::size_t GetUsedCount() const;

  std::uint32_t Find(const char* elementName) const override;
  // The sum of the used containers' counts, kept in 16 bits.
  std::uint16_t Count() const override;
  // Indices at or past the total have no container: null texts, (0, 0, 0, 1).
  const char* GetJointName(std::uint32_t index) const override;
  const char* GetElementName(std::uint32_t index) const override;
  Math::Vector& GetPosition(Math::Vector& out, std::uint32_t index) const override;
  Math::Vector& GetRotation(Math::Vector& out, std::uint32_t index) const override;
  const float* GetPositionAddress(std::uint32_t index) const override;

 private:
  // The container holding global index `index` and the index inside it.
  IElementIdContainer* Locate(std::uint32_t index, std::uint32_t* local) const;

  std::array<IElementIdContainer*, kSlots> slots_;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::ElementId
