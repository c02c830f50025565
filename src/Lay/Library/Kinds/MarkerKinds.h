#pragma once

// The kinds that are little more than their identity: the camera (a named
// pair of points), the null placeholder and the position marker. None has
// an instance property or resources.

#include <cstdint>

#include "src/Lay/Library/Kinds/KindCommon.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace CameraRecord {
inline constexpr std::uint32_t kFirstPoint = 32;
inline constexpr std::uint32_t kSecondPoint = 48;
}  // namespace CameraRecord

class ICameraBaseObject : public ILayoutBaseObject {
 public:
  virtual Math::Vector GetFirstPoint() const = 0;
  virtual Math::Vector GetSecondPoint() const = 0;
};

class CameraBaseObject : public Kinds::KindBaseObject<ICameraBaseObject, 17> {
 public:
  // (x, y, z, 1); (0, 0, 0, 1) without a record.
  Math::Vector GetFirstPoint() const override { return Point(CameraRecord::kFirstPoint); }
  Math::Vector GetSecondPoint() const override { return Point(CameraRecord::kSecondPoint); }

 private:
  Math::Vector Point(std::uint32_t offset) const {
    return {Field<float>(offset), Field<float>(offset + 4), Field<float>(offset + 8), 1.0f};
  }
};

class INullBaseObject : public ILayoutBaseObject {};
class NullBaseObject : public Kinds::KindBaseObject<INullBaseObject, 16> {};

class IPositionMarkerBaseObject : public ILayoutBaseObject {};
class PositionMarkerBaseObject : public Kinds::KindBaseObject<IPositionMarkerBaseObject, 5> {};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
