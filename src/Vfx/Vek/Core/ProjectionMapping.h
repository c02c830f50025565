#pragma once

// Projection mapping from the context's side: the projection a caster of an
// effect projects through (from above the effect's box, looking down), and
// the face of the collector that turns (caster, receiver) pairs into the
// renderer's casters. The collector itself is the drawing side's.

#include <cstdint>

#include "src/Math/Aabb.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class CullingObject;
}

namespace YORB::Ulka::Engine::Vfx::Vek {

namespace Control {
class ControlNode;
}

// The projection a receiver query and a caster take: the view-projection
// followed by the depth range it maps to.
struct ProjectionRecord {
  Math::Matrix matrix{};
  float rangeNear = 0.0f;
  float rangeFar = 1.0f;
  std::uint32_t reserved = 0;
};

// An orthographic projection (z scaled by -2 / (far - near)) followed by the
// half scale and half offset from clip space into texture space on x and y.
Math::Matrix& SetOrthoTexture(Math::Matrix& out, float left, float right, float bottom, float top,
                              float nearZ, float farZ);

// The projection of an effect whose local box is `box` under `world`: the
// box moved into the world, looked at from r + 0.1 above its centre (r half
// the length of its diagonal) with +z up, through an orthographic texture
// projection of half-width r/2 reaching 2r + 0.1 deep. False (and out
// untouched) for a box that is a point or of infinite size: its volume
// would have no usable width.
bool ComputeCasterProjection(const Math::AABB& box, const Math::Matrix& world, ProjectionRecord& out);

// Turns a caster node and a receiver found in the projection tree into the
// renderer's caster handed to that receiver.
class IProjectionCollector {
 public:
  virtual ~IProjectionCollector() = default;
  // False when nothing was handed (a receiver that takes no projection, or
  // a pool used up for this frame).
  virtual bool PushProjection(const Control::ControlNode& caster, Dw::Renderer::CullingObject& receiver,
                              const ProjectionRecord& record) = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek
