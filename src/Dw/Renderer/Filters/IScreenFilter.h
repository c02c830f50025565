#pragma once

// A full-screen filter: a per-frame update and a draw from its source into
// its destination. The post-effect chain's filters and the shadow blurs
// take this form.

#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawContext;

class IScreenFilter {
 public:
  virtual ~IScreenFilter() = default;
  // Per-frame update with the frame's elapsed time.
  virtual void Update(Common::FrameTicks /*elapsedTicks*/) {}
  // Draws the filter. True: the destination now holds the image; false: the
  // source stays the image.
  virtual bool Apply(const Math::Matrix& transform, DrawContext& context) = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
