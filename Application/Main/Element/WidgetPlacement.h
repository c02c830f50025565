#pragma once

// Where eight known widget windows were left: the form's root window bound
// to its slot of the user configuration. Slot s uses category s / 8 and
// ids (s mod 8) * 4 + 0..3, which hold Top, Left, Width and Height (0 for
// an automatic size), each read as a 16-bit number.

#include <array>
#include <cstdint>
#include <string_view>

namespace Tovi {
class FrameworkElement;
namespace Controls {
class Window;
}
}  // namespace Tovi

namespace Application::Misc {
class UserConfig;
}

namespace Application::Main::Element {

class TalmereElementContainer;

class WidgetPlacement {
 public:
  static constexpr std::array<std::string_view, 8> kWidgetNames = {"Window_LogWidget",
                                                                   "Window_CombinationWidget",
                                                                   "Window_PlayerParameterWidget",
                                                                   "Window_TargetParameterWidget",
                                                                   "Window_PartyParameterWidget",
                                                                   "Window_MiniMapWidget",
                                                                   "Window_SystemTrayWidget",
                                                                   "Window_ActionGaugeWidget"};
  // A corner closer than this to the desktop's right or bottom edge keeps
  // the form's own placement.
  static constexpr float kEdgeMargin = 20.0f;

  // The slot of a window name; -1 for a name not in the table.
  static std::int32_t SlotOf(std::string_view name);
  static std::uint32_t CategoryOf(std::int32_t slot) { return static_cast<std::uint32_t>(slot) / 8; }
  static std::uint32_t IdOf(std::int32_t slot, std::uint32_t value) {
    return (static_cast<std::uint32_t>(slot) % 8) * 4 + value;
  }

  // The container's desktop and user configuration.
  void Bind(TalmereElementContainer* container, Tovi::Controls::Window* window);
  // The same with the desktop (whose size bounds the position) and the
  // configuration given apart.
  void Bind(Tovi::FrameworkElement* desktop, Tovi::Controls::Window* window, Misc::UserConfig* config);
  // The same with a fixed desktop size in place of the desktop's.
  void Bind(float desktopWidth, float desktopHeight, Tovi::Controls::Window* window,
            Misc::UserConfig* config);
  // Applies the stored placement once the configuration has loaded.
  void Apply();
  // Writes the window's placement into its slot; false unless bound to a
  // known widget.
  bool Store();

  std::int32_t GetIndex() const { return index_; }
  Tovi::Controls::Window* GetWindow() const { return window_; }

 private:
  Tovi::FrameworkElement* desktop_ = nullptr;
  bool hasDesktop_ = false;
  float desktopWidth_ = 0.0f;
  float desktopHeight_ = 0.0f;
  Tovi::Controls::Window* window_ = nullptr;
  Misc::UserConfig* config_ = nullptr;
  std::int32_t index_ = -1;
};

}  // namespace Application::Main::Element
