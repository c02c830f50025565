#pragma once

// The layout ray cast: a ray against one layout's collision bodies that also
// reads the per-face attributes "DrawEnv" and "ShadowID" of the face hit on
// an Attribute object's mesh. It needs the layout system, its world and the
// layout physics manager; without any of them, for a layout id no layout
// has, or for a ray whose start equals its end, it answers false and leaves
// the hit record as it was.

#include <cstdint>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Parvel {
class LayoutDrawEnvObject;
namespace Layout {
class ILayoutInstanceObject;
}  // namespace Layout
}  // namespace YORB::Ulka::Engine::Lay::Parvel

namespace YORB::Ulka::Engine::Lay::Default::External::Dramo {

class LayRigidBodyManipulator;

inline constexpr std::uint32_t kAttributeKind = 11;
inline constexpr const char* kDrawEnvAttribute = "DrawEnv";
inline constexpr const char* kShadowIdAttribute = "ShadowID";

struct LayoutRaycastQuery {
  Math::Vector start{0, 0, 0, 1};
  Math::Vector end{0, 0, 0, 1};
  std::uint32_t mask = 0;
  std::uint32_t layoutId = 0;
  std::uint16_t filter = 0;
  std::uint8_t wantDrawEnv = 0;
  std::uint8_t wantShadowId = 0;
};

// Holds one counted reference on its hit body.
class LayoutRaycastHit {
 public:
  LayoutRaycastHit() = default;
  ~LayoutRaycastHit();
  LayoutRaycastHit(const LayoutRaycastHit&) = delete;
  LayoutRaycastHit& operator=(const LayoutRaycastHit&) = delete;

  // The initial values (the held body released).
  void Initialize();
  // Releases the held body, holds `body` (a reference taken when not null).
  void SetHitBody(LayRigidBodyManipulator* body);
  LayRigidBodyManipulator* GetHitBody() const { return body_; }

  Math::Vector position{0, 0, 0, 1};
  Math::Vector normal{0, 1, 0, 1};
  std::uint32_t face = 0;
  std::uint32_t reserved = 0;
  Parvel::Layout::ILayoutInstanceObject* instance = nullptr;
  Parvel::LayoutDrawEnvObject* drawEnv = nullptr;
  std::uint32_t shadowId = 0;

 private:
  LayRigidBodyManipulator* body_ = nullptr;
};

inline constexpr std::uint32_t kScreenEnvKind = 13;
inline constexpr float kShortestSegment = 1e-5f;

struct LayoutSegment {
  Math::Vector centre{0, 0, 0, 1};
  Math::Vector extent{0, 0, 0, 0};
  std::uint32_t mask = 0;
  std::uint32_t layoutId = 0;
};

// The screen-environment instance whose body the segment meets first (from
// centre - extent / 2 along the extent); false when the layout is missing,
// the extent is shorter than 1e-5 or the first body hit is no screen
// environment's.
bool FindScreenEnvOnSegment(const LayoutSegment& segment, Parvel::Layout::ILayoutInstanceObject** out);

// True when an Attribute object was hit; position, normal, face and body are
// filled whenever anything was hit.
bool RaycastLayout(const LayoutRaycastQuery& query, LayoutRaycastHit& hit);
bool RaycastLayoutSimple(const Math::Vector& start, const Math::Vector& end, std::uint32_t mask,
                         std::uint32_t layoutId, LayoutRaycastHit& hit);

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dramo
