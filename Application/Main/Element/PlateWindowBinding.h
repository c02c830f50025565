#pragma once

// The host's binding of toolkit windows to scene elements, through which a
// character's name plate and damage plates follow it on screen. The program
// binds them through its toolkit host; without a binding a plate is shown
// where its window lies and does not follow.

#include <cstdint>
#include <string_view>

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Application::Main::Element {

class PlateWindowBinding {
 public:
  virtual ~PlateWindowBinding() = default;
  // Hangs the window at `root` on the scene element `owner` at its attach
  // point `attachName`, moved by the four floats at `offset` when given,
  // with the anchor flags.
  virtual void BindWindowToSceneElement(Tovi::FrameworkElement& root, std::uint32_t owner,
                                        std::string_view attachName, const float* offset,
                                        std::uint32_t flags) = 0;
  // The window at `root` follows the scene element `owner`.
  virtual void SendFollowElement(std::uint32_t owner, Tovi::FrameworkElement& root) = 0;
  // The attach point alone.
  virtual void SetWindowAttachName(Tovi::FrameworkElement& root, std::string_view attachName) = 0;
};

}  // namespace Application::Main::Element
