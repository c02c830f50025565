#pragma once

#include <cstdint>

#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/Controller/BaseInstance.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

// Keeps the model's view-clipping box around simple shapes (spheres, boxes,
// capsules) attached to joints: every step each shape is carried by its
// joint into the model's own space and the box grows to cover it. While
// enabled the box is emptied once a frame first, so it follows the shapes.

namespace YORB::Ulka::Engine::Dramo::Controller::Clipping {

struct alignas(16) ClipShape {
  Math::Vector rotation[3];  // rows, w 0
  Math::Vector position;     // in joint space, w 1
  Math::Vector lower;
  Math::Vector upper;
  Math::Vector radius;  // (r, r, r, 0)
  std::int32_t joint;   // -1: the model itself
  std::int32_t type;    // 0: ignored
  std::int32_t reserved[2];
};

class ClippingInstance : public Misc::BaseInstance {
 public:
  enum ShapeType : std::int32_t {
    kNone = 0,
    kSphere = 1,
    kBox = 2,
    kCapsule = 3,
    kCapsuleToo = 4,
    kBoxToo = 5
  };
  // The box no shape has grown yet.
  static constexpr float kEmpty = 3.4028235e38f;

  ClippingInstance(PhysicsInstance* owner, JointProxy* joints, const std::uint8_t* record,
                   CompactionMemory* memory);
  ~ClippingInstance() override;

  void FadeIn(float, std::int32_t) override { enabled_ = true; }
  void FadeOut(float, std::int32_t) override { enabled_ = false; }
  bool IsEnabled() const override { return enabled_; }
  void BlendIn(float, std::int32_t) override {}
  void BlendOut(float, std::int32_t) override {}
  void Step(float dt) override;
  void DrawDebug() override {}

  // Once a frame before the steps: an enabled instance empties the model's box.
  void PrepareFrame();
  void UpdateBounds();

  // The clipping entry record, null when it no longer resolves.
  const std::uint8_t* GetRecord() const {
    return recordMemory != nullptr && recordRef != 0
               ? reinterpret_cast<const std::uint8_t*>(recordMemory->ToAddress(recordRef))
               : nullptr;
  }
  std::size_t GetShapeCount() const { return shapes_.Size(); }
  const ClipShape& GetShape(std::size_t i) const { return shapes_[i]; }

 private:
  JointProxy* jointProxy;
  std::uintptr_t recordRef = 0;
  CompactionMemory* recordMemory;
  Base::BaseArray<ClipShape> shapes_;
  bool enabled_ = false;
};

}  // namespace YORB::Ulka::Engine::Dramo::Controller::Clipping
