#pragma once

namespace YORB::Ulka::Engine::Dw::Animation {

// Creates the curve heaps, the blend-curve table and registers the
// animation resource-node factory under 'mtb'. Calling it twice creates
// nothing twice.
void InitializeAnimation();
// Releases the blend-curve table and every curve heap.
void FinalizeAnimation();
bool AllCurveHeapsReleased();

}  // namespace YORB::Ulka::Engine::Dw::Animation
