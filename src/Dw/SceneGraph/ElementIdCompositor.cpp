#include "src/Dw/SceneGraph/ElementIdCompositor.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::ElementId {

bool ElementIdCompositor::Add(IElementIdContainer* container) {
  for (IElementIdContainer*& slot : slots_) {
    if (slot == nullptr) {
      slot = container;
      return true;
    }
  }
  return false;
}

std::size_t ElementIdCompositor::GetUsedCount() const {
  std::size_t n = 0;
  while (n < kSlots && slots_[n] != nullptr) ++n;
  return n;
}

IElementIdContainer* ElementIdCompositor::Locate(std::uint32_t index, std::uint32_t* local) const {
  const std::size_t used = GetUsedCount();
  for (std::size_t i = 0; i < used; ++i) {
    const std::uint32_t count = slots_[i]->Count();
    if (index < count) {
      *local = index;
      return slots_[i];
    }
    index -= count;
  }
  return nullptr;
}

std::uint32_t ElementIdCompositor::Find(const char* elementName) const {
  const std::size_t used = GetUsedCount();
  std::uint32_t before = 0;
  for (std::size_t i = 0; i < used; ++i) {
    const std::uint32_t found = slots_[i]->Find(elementName);
    if (found != kNotFound) return before + found;
    before += slots_[i]->Count();
  }
  return kNotFound;
}

std::uint16_t ElementIdCompositor::Count() const {
  const std::size_t used = GetUsedCount();
  std::uint32_t total = 0;
  for (std::size_t i = 0; i < used; ++i) total += slots_[i]->Count();
  return static_cast<std::uint16_t>(total);
}

const char* ElementIdCompositor::GetJointName(std::uint32_t index) const {
  std::uint32_t local = 0;
  IElementIdContainer* c = Locate(index, &local);
  return c != nullptr ? c->GetJointName(local) : nullptr;
}

const char* ElementIdCompositor::GetElementName(std::uint32_t index) const {
  std::uint32_t local = 0;
  IElementIdContainer* c = Locate(index, &local);
  return c != nullptr ? c->GetElementName(local) : nullptr;
}

Math::Vector& ElementIdCompositor::GetPosition(Math::Vector& out, std::uint32_t index) const {
  const float* p = GetPositionAddress(index);
  if (p == nullptr) {
    out = Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
    return out;
  }
  out = Math::Vector{p[0], p[1], p[2], 1.0f};
  return out;
}

Math::Vector& ElementIdCompositor::GetRotation(Math::Vector& out, std::uint32_t index) const {
  std::uint32_t local = 0;
  IElementIdContainer* c = Locate(index, &local);
  if (c == nullptr) {
    out = Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
    return out;
  }
  return c->GetRotation(out, local);
}

const float* ElementIdCompositor::GetPositionAddress(std::uint32_t index) const {
  std::uint32_t local = 0;
  IElementIdContainer* c = Locate(index, &local);
  return c != nullptr ? c->GetPositionAddress(local) : nullptr;
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::ElementId
