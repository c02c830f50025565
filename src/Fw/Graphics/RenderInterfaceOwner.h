#pragma once

// The render interface and the renderer's start-up (display and device,
// "VideoSpace", default shaders, texture-blend resources, shader drivers,
// resource-node factories, animation heaps, the post-effect holder) are one
// process-wide set. Every graphics manager holds one reference to it: the
// first reference brings the set up, the last one takes it down, so a
// framework that ends while another still runs (two scene threads in one
// process, as the application's tests make) never pulls the device from
// under the other. A display that somebody else created before the first
// reference is used and left alone.

#include <cstdint>

namespace YORB::Ulka::Engine::Dw::RenderInterface {
struct Display;
}

namespace YORB::Ulka::Engine::Fw::Framework {
class InitialConfiguration;
}

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

class RenderInterfaceOwner {
 public:
  // Takes a reference; the first one brings the set up from the options (it
  // also writes the device's default states and clears the back buffer once).
  // True when this call brought it up.
  static bool Acquire(const InitialConfiguration& options);
  // Gives a reference back; the last one takes the set down. A release
  // without a reference does nothing.
  static void Release();
  // References held now.
  static std::int32_t GetReferenceCount();
  // The display the set draws to (null without one).
  static ::YORB::Ulka::Engine::Dw::RenderInterface::Display* GetDisplay();
  // Whether the set created the display itself (and so destroys it).
  static bool OwnsDisplay();
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
