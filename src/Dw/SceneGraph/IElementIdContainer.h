#pragma once

#include <cstdint>

#include "src/Dw/Vector.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::ElementId {

// Named attachment points of a model: per element the joint it hangs on,
// its name, a position and a rotation (Euler, radians) relative to that
// joint.
class IElementIdContainer {
 public:
  static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;

  // Index of the element, or kNotFound (also for an empty container).
  virtual std::uint32_t Find(const char* elementName) const = 0;
  virtual std::uint16_t Count() const = 0;
  virtual const char* GetJointName(std::uint32_t index) const = 0;
  virtual const char* GetElementName(std::uint32_t index) const = 0;
  // (x, y, z, 1); (0, 0, 0, 1) when unknown.
  virtual Math::Vector& GetPosition(Math::Vector& out, std::uint32_t index) const = 0;
  virtual Math::Vector& GetRotation(Math::Vector& out, std::uint32_t index) const = 0;
  virtual const float* GetPositionAddress(std::uint32_t index) const = 0;
  virtual ~IElementIdContainer() = default;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::ElementId
