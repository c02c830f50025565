#pragma once

// Scene-level queries and notices of the render interface that the renderer
// and the effects adapter use: the multisample index of the current colour
// target, the extra colour targets of a multiple-render-target pass, the
// camera position of the current view and the renderer's bucket-set notices
// to the render-interface listeners. Scene thread only.

#include <cstdint>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class Surface;

namespace GRC {

// The engine multisample code of colour target 0 of the current targets
// (0 none, n: n + 1 samples), 0 when that slot is empty.
std::uint32_t GetTargetMultisampleIndex();

// Colour targets 1 to 3 of the current targets = the three surfaces (null
// leaves a slot empty), each bound at once to device render target 1 to 3
// through the render state cache (BeginScene binds only target 0). Always true.
bool SetMultipleRenderTargets(Surface* target1, Surface* target2, Surface* target3);

// The eye of the current view: the translation of the inverse of the view
// transform (slot 1), with w = 1.
Math::Vector& GetViewCameraPosition(Math::Vector& out);

// The renderer's bucket-set notices, sent to every render-interface listener
// (most recently registered first) with the bucket-set index or primitive count.
void NotifyBucketSetCreated(int index);
void NotifyBucketSetDestroyed(int index);
void NotifyBucketSetBegin(int index);
void NotifyBucketSetEnd(int index);
void NotifyExtraPrimitives(int count);

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
