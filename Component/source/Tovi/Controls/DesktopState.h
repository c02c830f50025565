#pragma once

#include <array>
#include <cstdint>

namespace Tovi::Controls {

class Window;

// The desktop's process-wide state: the desktop window itself, whether one
// exists, the modifier keys held now and the three scale factors every
// window multiplies by its own ToviLayoutScale (layout, skin, margin).
struct DesktopState {
  static constexpr std::size_t kLayoutFactor = 0;
  static constexpr std::size_t kSkinFactor = 1;
  static constexpr std::size_t kMarginFactor = 2;
  static constexpr std::array<float, 3> kDefaultFactors{1.0f, 0.8f, 1.0f};

  Window* desktop = nullptr;
  bool desktopExists = false;
  std::uint32_t modifierKeys = 0;
  std::array<float, 3> scaleFactors = kDefaultFactors;

  // The one state of the process (the UI thread's).
  static DesktopState& Get();
  // Back to no desktop, no modifiers and the default factors.
  void Reset();
};

}  // namespace Tovi::Controls
